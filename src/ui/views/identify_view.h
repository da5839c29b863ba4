#pragma once

#include <QWidget>

#include <optional>

class BatteryWarning;
class NfcIndicator;
class Numpad;
class QLabel;
class QProgressBar;
class StaffNumberDisplay;
class TintedBox;

/// What the terminal shows while nobody is identified: the request to type the staff
/// number, the digits typed so far and the numpad. A pure view: the screen owns the digits
/// and every rule about them and is told of each key through the signals.
class IdentifyView : public QWidget
{
    Q_OBJECT

public:
    /// Below this available height the view is compact.
    static constexpr int compactBelow = 620;

    struct Layout
    {
        bool compact;
        int displayHeight;
        int gapUnderTitle;
        int gapUnderDisplay;
        qreal keyHeight;
    };
    /// Sizes for an available height, with or without the NFC hint.
    static Layout layoutFor(int availableHeight, bool nfcActive);

    explicit IdentifyView(QWidget *parent = nullptr);

    /// `batteryLevel` is given only while the battery is low.
    void setState(
        const QString &digits, bool busy, bool nfcActive, std::optional<int> batteryLevel);

Q_SIGNALS:
    void digitPressed(QString digit);
    void backspacePressed();
    void clearPressed();
    void submitPressed();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _tintDisplay();
    void _applyLayout();

    BatteryWarning *_battery;
    QLabel *_title;
    TintedBox *_displayBox;
    StaffNumberDisplay *_display;
    Numpad *_numpad;
    QProgressBar *_progress;
    NfcIndicator *_nfc;
    QString _digits;
    bool _nfcActive = false;
    std::optional<int> _batteryLevel;
};
