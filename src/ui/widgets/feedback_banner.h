#pragma once

#include "ui/terminal_feedback.h"
#include "ui/widgets/tinted_box.h"

#include <QColor>

#include <optional>

class ElidedLabel;
class QLabel;
class QToolButton;

/// The one place where the terminal reports a result to the employee: a booking, a
/// refusal, a lost connection, a saved setting. Coloured by the kind of the message.
class FeedbackBanner : public TintedBox
{
    Q_OBJECT

public:
    explicit FeedbackBanner(QWidget *parent = nullptr);

    void setFeedback(const TerminalFeedback &feedback);

Q_SIGNALS:
    /// The close control was tapped.
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    /// Tells a screen reader about a message it has not read out yet.
    void _announce(const TerminalFeedback &feedback);
    void _applyLineLimits();

    std::optional<TerminalFeedback> _feedback;
    QLabel *_icon;
    ElidedLabel *_message;
    ElidedLabel *_detail;
    QToolButton *_close;
    /// The colour the close control's icon was made in.
    QColor _closeColor;
    /// The shown message was read out.
    bool _announced = false;
};
