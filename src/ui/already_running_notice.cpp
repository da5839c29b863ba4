/*
 * Builds the window shown on a second start: an information icon drawn from inline SVG, a message,
 * a hint and a close button, all in the dark terminal theme. A single-shot timer, started on the
 * first show, and the close button both lead to _exit. _exit stops the timer and calls the
 * injected exit action with code 0. The default action, exitApplication, leaves the application's
 * event loop.
 */
#include "ui/already_running_notice.h"

#include "ui/theme/terminal_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

// Logical edge length of the icon. The pixmap itself is scaled up by the device pixel ratio.
constexpr int kIconSize = 64;

// Renders the icon in the given colour. Each %1 in the SVG becomes the colour's #rrggbb name and
// is used for both the stroke and the fills.
QPixmap informationIcon(const QColor &colour, qreal devicePixelRatio)
{
    const QString svg = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
        R"(<circle cx="12" cy="12" r="10" fill="none" stroke="%1" stroke-width="2"/>)"
        R"(<rect x="11" y="10" width="2" height="7" rx="1" fill="%1"/>)"
        R"(<circle cx="12" cy="7" r="1.25" fill="%1"/></svg>)")
                            .arg(colour.name(QColor::HexRgb));
    QSvgRenderer renderer(svg.toUtf8());
    // With a device pixel ratio of 2, the pixmap has 128 by 128 pixels. Because the ratio is set
    // on the pixmap, the painter still draws in 64-unit logical coordinates.
    QPixmap pixmap(QSize(kIconSize, kIconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Filled transparent so the window background shows around the circle.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, kIconSize, kIconSize));
    return pixmap;
}

} // namespace

void AlreadyRunningNotice::exitApplication(int code)
{
    QCoreApplication::exit(code);
}

AlreadyRunningNotice::AlreadyRunningNotice(
    ExitAction exitAction, std::chrono::milliseconds closeDelay, QWidget *parent)
    : QWidget(parent)
    , _exitAction(std::move(exitAction))
{
    // Always built from the dark theme; no settings are read here.
    const TerminalTheme theme = TerminalTheme::build(AppTheme::dark);
    theme.applyTo(this);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Quavel Stempelterminal"));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("iconLabel"));
    icon->setPixmap(informationIcon(theme.terminalPalette().interactive(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);

    auto *message
        = new QLabel(QStringLiteral("Das Terminal läuft bereits auf diesem Gerät."), this);
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QFont large = message->font();
    // A font given in pixels reports a point size of -1 and keeps its size, but still gets the
    // demibold weight. A 10-point font becomes 16 points.
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setWeight(QFont::DemiBold);
    message->setFont(large);

    auto *hint = new QLabel(QStringLiteral("Dieses Fenster schließt sich von selbst."), this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);

    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty("variant", QStringLiteral("filled"));
    // As the default button, it is triggered by Enter.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &AlreadyRunningNotice::_exit);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->addStretch();
    column->addWidget(icon);
    column->addWidget(message);
    column->addWidget(hint);
    column->addSpacing(8);
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addStretch();

    _closeTimer.setSingleShot(true);
    _closeTimer.setInterval(closeDelay);
    connect(&_closeTimer, &QTimer::timeout, this, &AlreadyRunningNotice::_exit);
}

void AlreadyRunningNotice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show starts the countdown. Hiding and showing the notice again does not
    // restart the timer.
    if (!_countdownStarted) {
        _countdownStarted = true;
        _closeTimer.start();
    }
}

void AlreadyRunningNotice::_exit()
{
    // Stopping the timer means a click before the delay ends cannot lead to a second call of the
    // exit action from the timeout.
    _closeTimer.stop();
    _exitAction(0);
}
