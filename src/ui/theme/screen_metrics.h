#pragma once

#include <QSize>

class QWidget;

/// Layout decisions that depend on the size of the terminal's window.
class ScreenMetrics
{
public:
    /// Windows whose shorter side is below this many logical pixels get the phone layout.
    static constexpr int phoneShorterSide = 500;

    static bool isPhone(const QSize &windowSize);
    /// Judged by the size of the window the widget sits in; in a dialog, by the window that
    /// the dialog opens over.
    static bool isPhone(const QWidget *widget);
};
