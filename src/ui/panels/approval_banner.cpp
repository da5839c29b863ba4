/*
 * Shows a month's approval state as a tinted box whose colour, icon and headline follow the state.
 * Further lines appear only when they apply: the date of the state, a rejection reason, and counts
 * of faulty and flagged days. stateColour is public so other code can colour a state the same way.
 * The constructor uses it for the fill, the icon and the headline alike.
 */
#include "ui/panels/approval_banner.h"

#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace {

QString approvalIcon(MonthApprovalState state)
{
    // Maps each state to an icon name; the return after the switch covers values outside the
    // listed enumerators.
    switch (state) {
    case MonthApprovalState::notSubmitted:
        return QStringLiteral("clock");
    case MonthApprovalState::confirmed:
        return QStringLiteral("person");
    case MonthApprovalState::approved:
        return QStringLiteral("check-circle");
    case MonthApprovalState::accounted:
        return QStringLiteral("shield");
    case MonthApprovalState::rejected:
        return QStringLiteral("error-circle");
    }
    return QStringLiteral("clock");
}

} // namespace

QColor ApprovalBanner::stateColour(MonthApprovalState state, const QWidget *context)
{
    const TerminalPalette palette = TerminalPalette::of(context);
    // Approved and accounted share the success colour, so only the icon tells them apart.
    switch (state) {
    case MonthApprovalState::notSubmitted:
        return palette.textMuted();
    case MonthApprovalState::confirmed:
        return palette.interactive();
    case MonthApprovalState::approved:
    case MonthApprovalState::accounted:
        return palette.success();
    case MonthApprovalState::rejected:
        return palette.danger();
    }
    return palette.textMuted();
}

ApprovalBanner::ApprovalBanner(const MonthApproval &approval, QWidget *parent)
    : TintedBox(parent)
{
    setObjectName(QStringLiteral("approvalBanner"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool phone = ScreenMetrics::isPhone(parent);
    const MonthApprovalState state = approval.state();
    const QColor colour = stateColour(state, parent);
    setColor(colour);
    // The box is filled with the state colour at 14% strength, while the icon and headline use it
    // in full.
    setFillOpacity(0.14);
    setRadius(12);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(TerminalIcon::pixmap(approvalIcon(state), colour, QSize(30, 30)));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The headline shrinks from 21 to 16 points on phones; the date line below stays at 15 points
    // on every screen.
    QLabel *label = PanelParts::label(
        monthApprovalStateLabel(state), colour, phone ? 16 : 21, QFont::Bold, this);
    label->setObjectName(QStringLiteral("approvalStateLabel"));
    texts->addWidget(label);
    // The date line appears only when the state carries a date.
    if (const std::optional<QDateTime> date = approval.stateDate()) {
        QLabel *when = PanelParts::label(
            QStringLiteral("am %1 um %2 Uhr").arg(formatDate(*date), formatTime(*date)),
            palette.textMuted(), 15, QFont::Normal, this);
        when->setObjectName(QStringLiteral("approvalDateLabel"));
        texts->addWidget(when);
    }
    // A rejection comment is shown only in the rejected state, even if another state carries one;
    // it wraps because its length is unknown.
    if (state == MonthApprovalState::rejected && !approval.rejectionComment().isEmpty()) {
        QLabel *comment
            = PanelParts::label(QStringLiteral("Begründung: %1").arg(approval.rejectionComment()),
                palette.text(), 0, QFont::Normal, this);
        comment->setObjectName(QStringLiteral("approvalCommentLabel"));
        comment->setWordWrap(true);
        texts->addWidget(comment);
    }
    // Joins the counts that are above zero, e.g. 2 errors and 1 warning give "2 fehlerhafte Tage,
    // 1 Tage mit Hinweis"; with neither count positive the line is left out.
    QStringList problems;
    if (approval.errorCount() > 0)
        problems.append(QStringLiteral("%1 fehlerhafte Tage").arg(approval.errorCount()));
    if (approval.warningCount() > 0)
        problems.append(QStringLiteral("%1 Tage mit Hinweis").arg(approval.warningCount()));
    if (!problems.isEmpty()) {
        QLabel *count = PanelParts::label(
            problems.join(QStringLiteral(", ")), palette.danger(), 0, QFont::Normal, this);
        count->setObjectName(QStringLiteral("approvalProblemsLabel"));
        texts->addWidget(count);
    }
    row->addLayout(texts, 1);
}
