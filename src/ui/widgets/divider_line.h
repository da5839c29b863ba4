#pragma once

#include <QFrame>

/// A thin horizontal line in the outline colour between parts of a page; the theme styles it
/// by its type.
class DividerLine : public QFrame
{
    Q_OBJECT

public:
    explicit DividerLine(QWidget *parent = nullptr);
};
