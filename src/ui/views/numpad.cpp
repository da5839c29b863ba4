/*
 * Builds a grid of twelve keys and a submit button and turns each press into a signal: digit keys
 * emit their digit as text, the others their own signals. setKeyHeight sizes every key and derives
 * the submit button's height, icon and font from the same value. The submit icon is recoloured on
 * theme changes.
 */
#include "ui/views/numpad.h"

#include "ui/theme/terminal_palette.h"
#include "ui/views/numpad_key.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>

#include <cmath>
#include <utility>

Numpad::Numpad(QString submitLabel, QString submitIconName, QWidget *parent)
    : QWidget(parent)
    , _submitIconName(std::move(submitIconName))
    , _submit(new QPushButton(submitLabel, this))
{
    setMaximumWidth(maximumWidth);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    for (int digit = 1; digit <= 9; ++digit) {
        const QString text = QString::number(digit);
        auto *key = NumpadKey::labelled(text, this);
        key->setObjectName(QStringLiteral("numpadKey%1").arg(digit));
        // The lambda captures the digit text by value, so each key emits its own digit.
        connect(key, &QPushButton::clicked, this, [this, text] { Q_EMIT digitPressed(text); });
        // Digits fill the rows left to right: 5 goes to row 1, column 1, and 7 to row 2, column 0.
        grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
        _keys << key;
    }

    auto *clear = NumpadKey::labelled(QStringLiteral("C"), this);
    clear->setObjectName(QStringLiteral("numpadClear"));
    clear->setAccessibleName(QStringLiteral("Löschen"));
    clear->setLabelRole(TerminalPalette::Role::textMuted);
    connect(clear, &QPushButton::clicked, this, &Numpad::clearPressed);
    grid->addWidget(clear, 3, 0);

    auto *zero = NumpadKey::labelled(QStringLiteral("0"), this);
    zero->setObjectName(QStringLiteral("numpadKey0"));
    connect(
        zero, &QPushButton::clicked, this, [this] { Q_EMIT digitPressed(QStringLiteral("0")); });
    grid->addWidget(zero, 3, 1);

    auto *backspace = NumpadKey::withIcon(QStringLiteral("backspace"), this);
    backspace->setObjectName(QStringLiteral("numpadBackspace"));
    backspace->setAccessibleName(QStringLiteral("Zurück"));
    backspace->setLabelRole(TerminalPalette::Role::textMuted);
    connect(backspace, &QPushButton::clicked, this, &Numpad::backspacePressed);
    grid->addWidget(backspace, 3, 2);
    // _keys holds the twelve keys but not the submit button, which setKeyHeight sizes separately.
    _keys << clear << zero << backspace;

    _submit->setObjectName(QStringLiteral("numpadSubmit"));
    _submit->setProperty("variant", QStringLiteral("filled"));
    // The submit button takes no keyboard focus and does not act as a default button, so it
    // responds to clicks and taps.
    _submit->setFocusPolicy(Qt::NoFocus);
    _submit->setAutoDefault(false);
    _submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_submit, &QPushButton::clicked, this, &Numpad::submitPressed);
    grid->addWidget(_submit, 4, 0, 1, 3);
    _paintSubmitIcon();
    // 64 is the starting key height until the view using the numpad sets its own.
    setKeyHeight(64);
}

void Numpad::setSubmitEnabled(bool enabled)
{
    _submit->setEnabled(enabled);
}

void Numpad::setKeyHeight(qreal height)
{
    for (NumpadKey *key : std::as_const(_keys))
        key->setKeyHeight(height);
    // The keys leave a small gap around their faces; the submit button keeps the same gap.
    const int rounded = static_cast<int>(std::round(height));
    // Example at height 64: the submit button is 56 high, its icon 21 by 21 and its font 17 pixels
    // (64 × 0.26 = 16.64, rounded).
    _submit->setFixedHeight(std::max(24, rounded - 8));
    _submit->setIconSize(QSize(rounded / 3, rounded / 3));
    QFont font = _submit->font();
    font.setPixelSize(std::max(12, static_cast<int>(std::round(height * 0.26))));
    font.setWeight(QFont::DemiBold);
    _submit->setFont(font);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->setRowMinimumHeight(4, rounded);
}

void Numpad::changeEvent(QEvent *event)
{
    // A new theme brings new colours; the icon is tinted when it is made.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _paintSubmitIcon();
    QWidget::changeEvent(event);
}

void Numpad::_paintSubmitIcon()
{
    _submit->setIcon(TerminalIcon::icon(_submitIconName, TerminalPalette::of(this).onAccent()));
}
