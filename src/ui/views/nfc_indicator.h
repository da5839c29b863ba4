#pragma once

#include "ui/widgets/tinted_box.h"

class PulseAnimation;
class QGraphicsOpacityEffect;

/// The hint that a token can be held to the reader instead of typing, gently pulsing for as
/// long as it is shown.
class NfcIndicator : public TintedBox
{
    Q_OBJECT

public:
    explicit NfcIndicator(QWidget *parent = nullptr);

    bool isPulsing() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    PulseAnimation *_pulse;
    QGraphicsOpacityEffect *_opacity;
};
