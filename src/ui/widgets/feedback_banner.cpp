/*
 * Shows a TerminalFeedback as a tinted row: an icon, a bold message, a muted detail and a close
 * button, all coloured by the feedback's kind. setFeedback keeps a copy, so changeEvent can replay
 * it with new palette colours after a theme change. Each setFeedback also sets the line limits and
 * reports the text to screen readers. An accessibility factory, installed once per process,
 * presents the banner as an alert message. _announce and hideEvent together make sure a repeated
 * message is announced again only after the banner was hidden.
 */
#include "ui/widgets/feedback_banner.h"

#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/terminal_icon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 36;

// The switch covers every kind and returns in each case, so the code after it is not reached.
QString iconFor(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::success:
        return QStringLiteral("check-circle");
    case FeedbackKind::error:
        return QStringLiteral("error-circle");
    case FeedbackKind::info:
        return QStringLiteral("info-circle");
    }
    Q_UNREACHABLE();
    return QString();
}

// Success, error and info map to the palette's success, danger and interactive colours.
QColor colorFor(FeedbackKind kind, const TerminalPalette &palette)
{
    switch (kind) {
    case FeedbackKind::success:
        return palette.success();
    case FeedbackKind::error:
        return palette.danger();
    case FeedbackKind::info:
        return palette.interactive();
    }
    Q_UNREACHABLE();
    return QColor();
}

/// Screen readers speak an alert as soon as it appears, without the focus moving to it.
QAccessibleInterface *alertFor(const QString &className, QObject *object)
{
    // Matches only this class by its meta-object class name. For any other object it returns null
    // and creates no interface.
    if (className == QLatin1String(FeedbackBanner::staticMetaObject.className())
        && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::AlertMessage);
    }
    return nullptr;
}

} // namespace

FeedbackBanner::FeedbackBanner(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _message(new ElidedLabel(this))
    , _detail(new ElidedLabel(this))
    , _close(new QToolButton(this))
{
    // A function-local static is initialised once, so only the first banner installs the factory;
    // the comma expression just yields true to store.
    static const bool alertInstalled = (QAccessible::installFactory(alertFor), true);
    Q_UNUSED(alertInstalled);
    setObjectName(QStringLiteral("feedbackBanner"));
    _message->setObjectName(QStringLiteral("feedbackMessage"));
    _detail->setObjectName(QStringLiteral("feedbackDetail"));
    _close->setObjectName(QStringLiteral("feedbackClose"));
    _close->setToolTip(QStringLiteral("Meldung schließen"));
    _close->setAccessibleName(QStringLiteral("Meldung schließen"));
    _close->setAutoRaise(true);
    // Without focus, a tap on the close control does not take the focus away from where it was.
    _close->setFocusPolicy(Qt::NoFocus);
    _close->setIconSize(QSize(24, 24));
    connect(_close, &QToolButton::clicked, this, &FeedbackBanner::closeRequested);

    QFont messageFont = _message->font();
    messageFont.setPointSizeF(messageFont.pointSizeF() * 1.5);
    messageFont.setWeight(QFont::DemiBold);
    _message->setFont(messageFont);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(_message);
    texts->addWidget(_detail);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(14);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(_close, 0, Qt::AlignTop);
}

void FeedbackBanner::setFeedback(const TerminalFeedback &feedback)
{
    _feedback = feedback;
    const TerminalPalette palette = TerminalPalette::of(this);
    const QColor color = colorFor(feedback.kind(), palette);
    setColor(color);
    // Exposes the kind as a dynamic property that style sheet selectors can match.
    setProperty("kind", int(feedback.kind()));
    _icon->setPixmap(TerminalIcon::pixmap(
        iconFor(feedback.kind()), color, QSize(kIconSize, kIconSize), devicePixelRatioF()));
    _message->setColor(color);
    _message->setText(feedback.message());
    _detail->setColor(palette.textMuted());
    _detail->setText(feedback.detail());
    // Hidden when there is no detail, so the empty label takes no space in the column.
    _detail->setVisible(feedback.hasDetail());
    _announce(feedback);
    // One icon per colour: a new one on every feedback would only be drawn again.
    if (color != _closeColor) {
        _closeColor = color;
        _close->setIcon(TerminalIcon::icon(QStringLiteral("close"), color));
    }
    // The limits depend on whether the screen counts as a phone, so they are set again on every
    // feedback and every resize.
    _applyLineLimits();
}

void FeedbackBanner::_announce(const TerminalFeedback &feedback)
{
    // The screen shows the same message again on every refresh; it is read out once, and
    // again only after the banner was gone.
    const bool fresh = !_announced || accessibleName() != feedback.message()
        || accessibleDescription() != feedback.detail();
    // The name and description are updated even when no alert is sent, so the next comparison is
    // made against the text now shown.
    setAccessibleName(feedback.message());
    setAccessibleDescription(feedback.detail());
    // A hidden banner sends no alert and leaves _announced unset. The first setFeedback after it
    // becomes visible therefore still counts as fresh.
    if (fresh && !isHidden()) {
        _announced = true;
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void FeedbackBanner::hideEvent(QHideEvent *event)
{
    // Cleared on hide, so the same message is announced again the next time the banner appears.
    _announced = false;
    TintedBox::hideEvent(event);
}

void FeedbackBanner::resizeEvent(QResizeEvent *event)
{
    TintedBox::resizeEvent(event);
    _applyLineLimits();
}

void FeedbackBanner::_applyLineLimits()
{
    const bool phone = ScreenMetrics::isPhone(this);
    // A phone allows 8 message lines and 4 detail lines; other screens allow 12 and 6.
    _message->setMaxLines(phone ? 8 : 12);
    _detail->setMaxLines(phone ? 4 : 6);
}

void FeedbackBanner::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    const bool newColors
        = event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange;
    // Before the first setFeedback there is no feedback stored and so nothing to recolour.
    if (newColors && _feedback)
        setFeedback(*_feedback);
    TintedBox::changeEvent(event);
}
