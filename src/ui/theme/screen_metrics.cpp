#include "ui/theme/screen_metrics.h"

#include <QWidget>

#include <algorithm>

bool ScreenMetrics::isPhone(const QSize &windowSize)
{
    return std::min(windowSize.width(), windowSize.height()) < phoneShorterSide;
}

bool ScreenMetrics::isPhone(const QWidget *widget)
{
    // A dialog covers the window it opens over but takes its size only when shown; what is
    // built in it before then measures by that window.
    const QWidget *window = widget->window();
    while (window->parentWidget())
        window = window->parentWidget()->window();
    return isPhone(window->size());
}
