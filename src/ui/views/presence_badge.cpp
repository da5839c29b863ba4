/*
 * Shows an employee's presence as a tinted pill with an icon and a text. Unless compact, it adds a
 * "seit …"/"letzte Buchung …" line, today's hours and a workplace button. setStatus is the one
 * place that sets visibility, colours and texts. The constructor calls it with no status to show
 * the loading text, and changeEvent calls it again to recolour. refreshTime rewrites only the time
 * line from the stored status and the clock. setWorkplacePickable restyles the workplace button,
 * which emits workplacePickRequested only while it is pickable.
 */
#include "ui/views/presence_badge.h"

#include "format/display_formats.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/tinted_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct PillLook
{
    QColor color;
    QString icon;
};

// Absent and unknown share the muted colour and differ only by icon.
PillLook lookFor(PresenceState state, const TerminalPalette &palette)
{
    switch (state) {
    case PresenceState::present:
        return { palette.success(), QStringLiteral("check") };
    case PresenceState::absent:
        return { palette.textMuted(), QStringLiteral("logout") };
    case PresenceState::onBreak:
        return { palette.warning(), QStringLiteral("coffee") };
    case PresenceState::unknown:
        return { palette.textMuted(), QStringLiteral("question") };
    }
    Q_UNREACHABLE();
    return {};
}

QLabel *mutedLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A dynamic property that style sheets can select on to dim the label.
    label->setProperty("muted", true);
    return label;
}

} // namespace

PresenceBadge::PresenceBadge(bool compact, QWidget *parent)
    : QWidget(parent)
    , _compact(compact)
    , _loading(mutedLabel(this, QStringLiteral("presenceLoading")))
    , _pill(new TintedBox(this))
    , _pillIcon(new QLabel(_pill))
    , _pillText(new QLabel(_pill))
    , _since(mutedLabel(this, QStringLiteral("presenceSince")))
    , _today(mutedLabel(this, QStringLiteral("presenceToday")))
    , _workplace(new QPushButton(this))
    , _workplaceIcon(new QLabel(_workplace))
    , _workplaceName(mutedLabel(_workplace, QStringLiteral("presenceWorkplaceName")))
    , _workplaceExpand(new QLabel(_workplace))
{
    setObjectName(QStringLiteral("presenceBadge"));
    _loading->setText(QStringLiteral("Status wird geladen …"));
    _pill->setObjectName(QStringLiteral("presencePill"));
    _pillText->setObjectName(QStringLiteral("presenceText"));
    _pill->setRadius(-1);
    _pill->setFillOpacity(0.18);
    auto *pillRow = new QHBoxLayout(_pill);
    pillRow->setContentsMargins(12, 4, 14, 4);
    pillRow->addWidget(_pillIcon);
    pillRow->addWidget(_pillText);

    _workplace->setObjectName(QStringLiteral("presenceWorkplace"));
    _workplace->setFocusPolicy(Qt::NoFocus);
    auto *workplaceRow = new QHBoxLayout(_workplace);
    workplaceRow->setContentsMargins(10, 2, 10, 2);
    workplaceRow->setSpacing(6);
    workplaceRow->addWidget(_workplaceIcon);
    workplaceRow->addWidget(_workplaceName, 1);
    workplaceRow->addWidget(_workplaceExpand);
    // The labels let clicks pass through, so a tap anywhere on the button reaches the button
    // itself.
    for (QLabel *part : { _workplaceIcon, _workplaceName, _workplaceExpand })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_workplace, &QPushButton::clicked, this, [this] {
        // A click while not pickable is ignored; the button also stops taking focus then.
        if (_pickable)
            Q_EMIT workplacePickRequested();
    });

    auto *details = new QHBoxLayout;
    details->setSpacing(12);
    details->addWidget(_today);
    details->addWidget(_workplace);
    details->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(_loading);
    top->addWidget(_pill);
    top->addWidget(_since);
    top->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(top);
    column->addLayout(details);
    // No status yet: only the loading label is visible until the first real setStatus.
    setStatus(std::nullopt, {});
}

QString PresenceBadge::stateText(const UserStatus &status)
{
    // The server's wording wins. Without it, an open stamp alone decides, so a break with an open
    // stamp and no server text reads "Anwesend".
    if (!status.presenceStateText().isEmpty()) {
        return status.presenceStateText();
    }
    return status.hasOpenStamp() ? QStringLiteral("Anwesend") : QStringLiteral("Abwesend");
}

void PresenceBadge::refreshTime()
{
    // Does nothing before a status exists, in compact mode, or without a last stamp time, which
    // are the cases where setStatus keeps _since hidden.
    if (!_status || _compact || !_status->lastStampTime()) {
        return;
    }
    const QDateTime &last = *_status->lastStampTime();
    // An open stamp or a present state counts as running and shows the elapsed time; otherwise the
    // time of the last booking is shown.
    const bool running
        = _status->hasOpenStamp() || _status->presenceState() == PresenceState::present;
    _since->setText(running
            ? QStringLiteral("seit %1").arg(formatElapsed(last, _clock))
            : QStringLiteral("letzte Buchung %1").arg(formatLastStamp(last, _clock)));
}

void PresenceBadge::setStatus(const std::optional<UserStatus> &status, const QString &workplaceName)
{
    _status = status;
    // Visibility is set before the early return, so passing no status also hides the details of
    // the previous one.
    _loading->setVisible(!status);
    _pill->setVisible(status.has_value());
    const bool showDetails = status && !_compact;
    // Uses the same condition on the last stamp time as refreshTime, so the label is shown only
    // when it gets a text.
    _since->setVisible(showDetails && status->lastStampTime());
    _today->setVisible(showDetails);
    _workplace->setVisible(showDetails && !workplaceName.isEmpty());
    if (!status) {
        return;
    }
    const TerminalPalette palette = TerminalPalette::of(this);
    const PillLook look = lookFor(status->presenceState(), palette);
    // Compact or phone layouts use a 16-pixel icon and a 10-point text, other layouts 22 pixels
    // and 13 points.
    const bool small = _compact || ScreenMetrics::isPhone(this);
    _pill->setColor(look.color);
    const int iconSide = small ? 16 : 22;
    _pillIcon->setPixmap(TerminalIcon::pixmap(
        look.icon, look.color, QSize(iconSide, iconSide), devicePixelRatioF()));
    QFont pillFont = _pillText->font();
    pillFont.setPointSizeF(small ? 10 : 13);
    pillFont.setWeight(QFont::DemiBold);
    _pillText->setFont(pillFont);
    _pillText->setStyleSheet(QStringLiteral("color: %1;").arg(look.color.name()));
    _pillText->setText(stateText(*status));
    // In compact mode the method stops after the pill, so _workplaceText is not updated.
    if (!showDetails) {
        return;
    }
    refreshTime();
    // While a stamp is open, the hours include the running one.
    const double hours
        = status->hasOpenStamp() ? status->totalHoursDayWithCurrent() : status->totalHoursDay();
    _today->setText(QStringLiteral("heute %1 Std.").arg(formatHours(hours)));
    _workplaceText = workplaceName;
    _workplaceName->setText(workplaceName);
    // Restyled on each status because the accessible name contains the workplace text.
    _styleWorkplace();
}

void PresenceBadge::setWorkplacePickable(bool pickable)
{
    // An unchanged value skips the restyle.
    if (pickable == _pickable)
        return;
    _pickable = pickable;
    _styleWorkplace();
}

void PresenceBadge::_styleWorkplace()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const QColor border = _pickable ? palette.interactive() : palette.outline();
    const int iconSide = 18;
    _workplaceIcon->setPixmap(TerminalIcon::pixmap(QStringLiteral("place"), palette.textMuted(),
        QSize(iconSide, iconSide), devicePixelRatioF()));
    _workplaceExpand->setVisible(_pickable);
    _workplaceExpand->setPixmap(TerminalIcon::pixmap(QStringLiteral("expand"),
        palette.interactive(), QSize(iconSide, iconSide), devicePixelRatioF()));
    _workplace->setStyleSheet(
        QStringLiteral("QPushButton#presenceWorkplace { background: transparent; border: 1px "
                       "solid %1; border-radius: 14px; padding: 0; }")
            .arg(border.name()));
    // Pickable gives a 44-pixel touch target, takes focus and shows the expand icon; otherwise the
    // button is 28 pixels high with a plain outline.
    _workplace->setMinimumHeight(_pickable ? 44 : 28);
    _workplace->setFocusPolicy(_pickable ? Qt::StrongFocus : Qt::NoFocus);
    _workplace->setCursor(_pickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _workplace->setAccessibleName(_pickable
            ? QStringLiteral("Arbeitsplatz %1, zum Ändern antippen").arg(_workplaceText)
            : QStringLiteral("Arbeitsplatz %1").arg(_workplaceText));
}

void PresenceBadge::changeEvent(QEvent *event)
{
    // A new theme: the colours are applied when the content is set.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        setStatus(_status, _workplaceText);
    QWidget::changeEvent(event);
}
