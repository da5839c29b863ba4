#pragma once

#include <QColor>
#include <QString>

#include <optional>

/// One big figure of a figure strip: a caption and its value, in its own colour or the
/// strip's ink.
struct Figure
{
    QString label;
    QString value;
    std::optional<QColor> colour;
};
