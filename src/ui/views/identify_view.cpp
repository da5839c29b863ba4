/*
 * Lays out the staff number entry, anchored at the top: an optional battery warning, a title, a
 * tinted box with the digits, the numpad or a busy bar in its place, and the NFC hint. setState
 * stores the digits and flags and shows or hides the parts. The layout is then recomputed from the
 * view's height through layoutFor, which also runs on each resize. Numpad presses pass straight on
 * as the view's own signals.
 */
#include "ui/views/identify_view.h"

#include "ui/theme/terminal_palette.h"
#include "ui/views/battery_warning.h"
#include "ui/views/nfc_indicator.h"
#include "ui/views/numpad.h"
#include "ui/views/staff_number_display.h"
#include "ui/widgets/tinted_box.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kDisplayWidth = 420;

} // namespace

IdentifyView::Layout IdentifyView::layoutFor(int availableHeight, bool nfcActive)
{
    const bool compact = availableHeight < compactBelow;
    Layout layout{ compact, compact ? 64 : 92, compact ? 10 : 20, compact ? 12 : 24, 0 };
    // Room for the NFC hint is reserved only while it is shown, so the keys grow when it is
    // hidden.
    const int nfcReserve = nfcActive ? (compact ? 76 : 90) : 0;
    const qreal free = availableHeight
        - (38 + layout.gapUnderTitle + layout.displayHeight + layout.gapUnderDisplay + 60
            + nfcReserve);
    layout.keyHeight = qBound(40.0, free / 5, 88.0);
    return layout;
}

IdentifyView::IdentifyView(QWidget *parent)
    : QWidget(parent)
    , _battery(new BatteryWarning(this))
    , _title(new QLabel(QStringLiteral("Bitte Personalnummer eingeben"), this))
    , _displayBox(new TintedBox(this))
    , _display(new StaffNumberDisplay(_displayBox))
    , _numpad(new Numpad(QStringLiteral("Weiter"), QStringLiteral("login"), this))
    , _progress(new QProgressBar(this))
    , _nfc(new NfcIndicator(this))
{
    setObjectName(QStringLiteral("identifyView"));
    _title->setObjectName(QStringLiteral("identifyTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _displayBox->setObjectName(QStringLiteral("staffNumberBox"));
    _displayBox->setFillOpacity(0);
    _displayBox->setFixedWidth(kDisplayWidth);
    auto *boxLayout = new QVBoxLayout(_displayBox);
    boxLayout->setContentsMargins(8, 0, 8, 0);
    boxLayout->addWidget(_display);
    _progress->setObjectName(QStringLiteral("identifyProgress"));
    // A range of 0 to 0 turns the bar into a busy indicator without a progress value.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedWidth(kDisplayWidth / 2);
    _progress->hide();
    _battery->hide();
    _nfc->hide();

    // Anchored at the top: a message that appears below takes the free space there and
    // leaves the field and the keys where they are.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);
    column->addWidget(_battery, 0, Qt::AlignHCenter);
    column->addWidget(_title, 0, Qt::AlignHCenter);
    column->addWidget(_displayBox, 0, Qt::AlignHCenter);
    column->addWidget(_numpad, 0, Qt::AlignHCenter);
    column->addWidget(_progress, 0, Qt::AlignHCenter);
    column->addWidget(_nfc, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(_numpad, &Numpad::digitPressed, this, &IdentifyView::digitPressed);
    connect(_numpad, &Numpad::backspacePressed, this, &IdentifyView::backspacePressed);
    connect(_numpad, &Numpad::clearPressed, this, &IdentifyView::clearPressed);
    connect(_numpad, &Numpad::submitPressed, this, &IdentifyView::submitPressed);
    // The first layout uses the starting height and no digits, so the view is sized before
    // setState is called.
    _applyLayout();
}

void IdentifyView::setState(
    const QString &digits, bool busy, bool nfcActive, std::optional<int> batteryLevel)
{
    _digits = digits;
    _nfcActive = nfcActive;
    _batteryLevel = batteryLevel;
    // While busy the progress bar takes the numpad's place, so no key can be pressed.
    _numpad->setVisible(!busy);
    _progress->setVisible(busy);
    // Submit is enabled only once at least one digit is typed.
    _numpad->setSubmitEnabled(!digits.isEmpty());
    _nfc->setVisible(nfcActive);
    _battery->setVisible(batteryLevel.has_value());
    _tintDisplay();
    // The layout reruns because the NFC hint changes the reserved height and the battery level
    // must reach the warning.
    _applyLayout();
}

void IdentifyView::_tintDisplay()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    // An empty entry shows the outline colour; any digit switches the box to the accent colour.
    _displayBox->setColor(_digits.isEmpty() ? palette.outline() : palette.accent());
}

void IdentifyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _applyLayout();
}

void IdentifyView::_applyLayout()
{
    const Layout layout = layoutFor(height(), _nfcActive);
    QFont titleFont = _title->font();
    titleFont.setPointSizeF(layout.compact ? 16 : 22);
    _title->setFont(titleFont);
    _title->setContentsMargins(0, 0, 0, layout.gapUnderTitle);
    _displayBox->setFixedHeight(layout.displayHeight);
    // Digits are drawn at half the box height: 46 normally, 32 when compact.
    _display->setDigits(_digits, layout.displayHeight / 2.0);
    _numpad->setContentsMargins(0, layout.gapUnderDisplay, 0, 0);
    _numpad->setKeyHeight(layout.keyHeight);
    // The warning is updated only while a level is present; setState hides it otherwise.
    if (_batteryLevel) {
        _battery->setLevel(*_batteryLevel, layout.compact);
    }
}

void IdentifyView::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _tintDisplay();
    QWidget::changeEvent(event);
}
