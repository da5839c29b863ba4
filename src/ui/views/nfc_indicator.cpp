/*
 * Shows the token hint as a tinted box with an icon and text, whose opacity a pulse animation
 * drives through a graphics effect. The pulse runs only between show and hide. On a theme change
 * colours are applied only while the box is visible; otherwise _colorsApplied defers them to the
 * next show.
 */
#include "ui/views/nfc_indicator.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/pulse_animation.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>

using namespace std::chrono_literals;

NfcIndicator::NfcIndicator(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _text(new QLabel(QStringLiteral("oder Token auflegen"), this))
    , _pulse(new PulseAnimation(1400ms, this))
    , _opacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(QStringLiteral("nfcIndicator"));
    _icon->setObjectName(QStringLiteral("nfcIcon"));
    _text->setObjectName(QStringLiteral("nfcText"));
    setFillOpacity(0.08);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 10);
    row->addStretch(1);
    row->addWidget(_icon);
    row->addWidget(_text);
    row->addStretch(1);
    setGraphicsEffect(_opacity);
    // Each opacity step of the pulse goes straight to the effect, so the whole box fades in and
    // out.
    connect(_pulse, &PulseAnimation::opacityChanged, _opacity, &QGraphicsOpacityEffect::setOpacity);
}

bool NfcIndicator::isPulsing() const
{
    return _pulse->isRunning();
}

void NfcIndicator::changeEvent(QEvent *event)
{
    // Hidden (the usual case on a terminal without a reader), the colours wait for the show.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
        // A theme change while hidden clears the flag, so the next show repaints with the new
        // palette.
        _colorsApplied = isVisible();
        if (_colorsApplied)
            _applyColors();
    }
    TintedBox::changeEvent(event);
}

void NfcIndicator::showEvent(QShowEvent *event)
{
    if (!_colorsApplied)
        _applyColors();
    _colorsApplied = true;
    TintedBox::showEvent(event);
    // The pulse starts after the base show handling and stops in hideEvent, so it never runs while
    // hidden.
    _pulse->start();
}

void NfcIndicator::hideEvent(QHideEvent *event)
{
    _pulse->stop();
    TintedBox::hideEvent(event);
}

void NfcIndicator::_applyColors()
{
    // The box, the icon and the text all take the palette's interactive colour.
    const QColor color = TerminalPalette::of(this).interactive();
    setColor(color);
    _icon->setPixmap(
        TerminalIcon::pixmap(QStringLiteral("nfc"), color, QSize(32, 32), devicePixelRatioF()));
    _text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}
