#include "ui/views/nfc_indicator.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/pulse_animation.h"
#include "ui/widgets/terminal_icon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

using namespace std::chrono_literals;

NfcIndicator::NfcIndicator(QWidget *parent)
    : TintedBox(parent)
    , _pulse(new PulseAnimation(1400ms, this))
    , _opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("nfcIndicator"));
    const QColor color = TerminalPalette::of(parent).interactive();
    setColor(color);
    setFillOpacity(0.08);
    auto *icon = new QLabel(this);
    icon->setPixmap(
        TerminalIcon::pixmap(QStringLiteral("nfc"), color, QSize(32, 32), devicePixelRatioF()));
    auto *text = new QLabel(QStringLiteral("oder Token auflegen"), this);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 10);
    row->addStretch(1);
    row->addWidget(icon);
    row->addWidget(text);
    row->addStretch(1);
    setGraphicsEffect(_opacity);
    connect(_pulse, &PulseAnimation::opacityChanged, _opacity, &QGraphicsOpacityEffect::setOpacity);
}

bool NfcIndicator::isPulsing() const
{
    return _pulse->isRunning();
}

void NfcIndicator::showEvent(QShowEvent *event)
{
    TintedBox::showEvent(event);
    _pulse->start();
}

void NfcIndicator::hideEvent(QHideEvent *event)
{
    _pulse->stop();
    TintedBox::hideEvent(event);
}
