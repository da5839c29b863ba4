#pragma once

#include <QByteArray>

/// A completed HTTP exchange, whatever its status.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};
