#pragma once

#include "ui/widgets/tinted_box.h"

class PulseAnimation;
class QGraphicsOpacityEffect;
class QLabel;

/// The hint that a token can be held to the reader instead of typing, gently pulsing for as
/// long as it is shown.
class NfcIndicator : public TintedBox
{
    Q_OBJECT

public:
    explicit NfcIndicator(QWidget *parent = nullptr);

    bool isPulsing() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _applyColors();
    bool _colorsApplied = false;

    QLabel *_icon;
    QLabel *_text;
    PulseAnimation *_pulse;
    QGraphicsOpacityEffect *_opacity;
};
