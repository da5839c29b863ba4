#include "ui/theme/screen_metrics.h"

#include <QWidget>

#include <algorithm>

bool ScreenMetrics::isPhone(const QSize &windowSize)
{
    return std::min(windowSize.width(), windowSize.height()) < phoneShorterSide;
}

bool ScreenMetrics::isPhone(const QWidget *widget)
{
    return isPhone(widget->window()->size());
}
