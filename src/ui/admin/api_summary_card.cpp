/*
 * Builds a card from a list of check results. A summary computed from those results picks the
 * colour and icon, and the same colour tints the box around the content. Below the headline and
 * detail lines, each failed result gets a bold "group — title" label, its text and, when it has
 * one, a hint line. All warnings are collapsed into one label that lists their titles. The copy
 * button only re-emits its click as copyRequested, so the owner does the copying.
 */
#include "ui/admin/api_summary_card.h"

#include "selftest/self_test_summary.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/tinted_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

ApiSummaryCard::ApiSummaryCard(const QList<ApiCheckResult> &results, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("apiSummaryCard"));
    const SelfTestSummary summary = SelfTestSummary::of(results);
    const TerminalPalette palette = TerminalPalette::of(this);
    // The colour starts at success, and a failure outranks a warning: with one failed and two
    // warned results, the danger colour and the error icon win.
    QColor color = palette.success();
    QString iconName = QStringLiteral("check-circle");
    if (!summary.failed().isEmpty()) {
        color = palette.danger();
        iconName = QStringLiteral("error-circle");
    } else if (!summary.warned().isEmpty()) {
        color = palette.warning();
        iconName = QStringLiteral("info-circle");
    }
    auto *outer = new QVBoxLayout(this);
    // Only a 12-pixel top margin is set; the sides stay flush with the parent.
    outer->setContentsMargins(0, 12, 0, 0);
    auto *box = new TintedBox(this);
    box->setObjectName(QStringLiteral("apiSummaryBox"));
    box->setColor(color);
    box->setFillOpacity(0.12);
    outer->addWidget(box);
    auto *layout = new QVBoxLayout(box);

    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(box);
    icon->setPixmap(TerminalIcon::icon(iconName, color).pixmap(28, 28));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    auto *headline = new QLabel(summary.headline(), box);
    headline->setObjectName(QStringLiteral("apiSummaryHeadlineLabel"));
    // The bold font is taken once from the headline and reused for every failure title below.
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    lines->addWidget(headline);
    auto *detail = new QLabel(summary.detail(), box);
    detail->setObjectName(QStringLiteral("apiSummaryDetailLabel"));
    lines->addWidget(detail);
    head->addLayout(lines, 1);
    layout->addLayout(head);

    for (const ApiCheckResult &failed : summary.failed()) {
        auto *title = new QLabel(QStringLiteral("%1 — %2").arg(failed.group, failed.title), box);
        title->setFont(bold);
        layout->addWidget(title);
        auto *text = new QLabel(failed.text, box);
        text->setWordWrap(true);
        // Failure texts and hints are selectable with the mouse, so an error message can be copied
        // out by hand.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text);
        if (failed.hasHint()) {
            auto *hint = new QLabel(QStringLiteral("→ ") + failed.hint, box);
            hint->setWordWrap(true);
            hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
            layout->addWidget(hint);
        }
    }
    if (!summary.warned().isEmpty()) {
        QStringList titles;
        for (const ApiCheckResult &warned : summary.warned())
            titles.append(warned.title);
        auto *warnings
            = new QLabel(QStringLiteral("Hinweise: ") + titles.join(QStringLiteral(", ")), box);
        warnings->setObjectName(QStringLiteral("apiSummaryWarningsLabel"));
        warnings->setWordWrap(true);
        layout->addWidget(warnings);
    }
    // With no results there is nothing to report, so no copy button is made.
    if (!results.isEmpty()) {
        auto *copy = new QPushButton(QStringLiteral("Bericht kopieren"), box);
        copy->setObjectName(QStringLiteral("apiSummaryCopyButton"));
        // This is a signal-to-signal connection: the card itself never touches the clipboard.
        connect(copy, &QPushButton::clicked, this, &ApiSummaryCard::copyRequested);
        layout->addWidget(copy, 0, Qt::AlignLeft);
    }
}
