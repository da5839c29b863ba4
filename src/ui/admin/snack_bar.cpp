/*
 * A label that floats over its parent page outside any layout, drawn in the palette's text and
 * surface colours swapped, and hidden again by a single-shot timer.
 */
#include "ui/admin/snack_bar.h"

#include "ui/theme/terminal_palette.h"

#include <algorithm>

SnackBar::SnackBar(QWidget *page)
    : QLabel(page)
{
    setObjectName(QStringLiteral("snackBar"));
    setWordWrap(true);
    setMargin(12);
    const TerminalPalette palette = TerminalPalette::of(page);
    setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 4px;")
                      .arg(palette.text().name(), palette.surface().name()));
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
}

void SnackBar::showMessage(const QString &message, std::chrono::milliseconds duration)
{
    const QWidget *page = parentWidget();
    setText(message);
    // For example, a 400 px page gives a 368 px bar at x 16, 24 px above the bottom. A later call
    // restarts the timer with its own duration.
    setFixedWidth(std::min(page->width() - 32, 560));
    adjustSize();
    move((page->width() - width()) / 2, page->height() - height() - 24);
    raise();
    show();
    _timer.start(duration);
}
