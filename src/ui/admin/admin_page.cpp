/*
 * Builds a frameless, modal page that fills the window: an app bar with close button, title and an
 * action slot for subclasses, above a centred column of capped width. The page stays over its
 * parent's window by filtering that window's move and resize events and copying its geometry.
 * Without a parent it takes the primary screen's available area. run opens the page, waits for
 * finished and schedules deletion.
 */
#include "ui/admin/admin_page.h"

#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/terminal_icon.h"

#include <QCoroSignal>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

AdminPage::AdminPage(
    QWidget *parent, const QString &title, const QString &name, int columnWidth, AppTheme theme)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , _actions(new QHBoxLayout)
    , _column(new QVBoxLayout)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    // A kiosk window stays on top of everything; its pages must stay above it.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    setAutoFillBackground(true);
    TerminalTheme::build(theme).applyTo(this);

    auto *bar = new AppBar;
    bar->setObjectName(name + QStringLiteral("AppBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(bar);
    QToolButton *close = iconButton(
        QStringLiteral("close"), QStringLiteral("Schließen"), name + QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    row->addWidget(OverlayDialog::heading(title, name + QStringLiteral("Title"), 20), 1);
    row->addLayout(_actions);

    auto *content = new QWidget;
    content->setMaximumWidth(columnWidth);
    content->setLayout(_column);
    auto *centre = new QHBoxLayout;
    centre->addWidget(content);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(bar);
    fill->addLayout(centre, 1);
    if (parent) {
        // The filter on the parent's window drives eventFilter, which covers the window again
        // after every move or resize.
        parent->window()->installEventFilter(this);
    }
}

QCoro::Task<void> AdminPage::run()
{
    open();
    co_await qCoro(this, &QDialog::finished);
    // The page is scheduled for deletion here, so callers must not use it once run has completed.
    deleteLater();
}

QToolButton *AdminPage::iconButton(const QString &icon, const QString &tooltip, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(TerminalIcon::icon(icon, TerminalPalette::of(this).text()));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    return button;
}

void AdminPage::showEvent(QShowEvent *event)
{
    // The geometry is set before the base show, so the page appears already covering the window.
    _coverWindow();
    QDialog::showEvent(event);
}

bool AdminPage::eventFilter(QObject *watched, QEvent *event)
{
    // Events while the page is hidden are ignored; showEvent covers the window again when it is
    // shown.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        _coverWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void AdminPage::_coverWindow()
{
    if (const QWidget *parent = parentWidget()) {
        setGeometry(parent->window()->geometry());
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }
}
