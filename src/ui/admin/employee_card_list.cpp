/*
 * Shows one card per employee in a vertically scrolling column. showRows throws away every earlier
 * card and builds new ones in row order, reading each employee's presence, last stamp and balance
 * from the roster; a trailing stretch keeps the cards at the top. Colours are read from the
 * palette when a card is built, so a card only changes when showRows runs again.
 */
#include "ui/admin/employee_card_list.h"

#include "services/employee_roster.h"
#include "ui/admin/employee_cells.h"
#include "ui/theme/terminal_palette.h"
#include "ui/views/presence_badge.h"
#include "ui/widgets/card_frame.h"
#include "ui/widgets/elided_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EmployeeCardList::EmployeeCardList(QWidget *parent)
    : QScrollArea(parent)
    , _column(new QVBoxLayout)
{
    setObjectName(QStringLiteral("employeeCards"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and with the horizontal scroll bar off the cards
    // fit that width instead of scrolling sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setLayout(_column);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    setWidget(content);
}

void EmployeeCardList::showRows(const QList<EmployeeSummary> &rows, const EmployeeRoster &roster)
{
    // This also removes the stretch left by the previous call, which would otherwise pile up. The
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = _column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const EmployeeSummary &employee : rows)
        _column->addWidget(_card(employee, roster));
    // Added after the cards, so the spare height gathers below them.
    _column->addStretch(1);
}

QWidget *EmployeeCardList::_card(
    const EmployeeSummary &employee, const EmployeeRoster &roster) const
{
    const TerminalPalette palette = TerminalPalette::of(this);
    auto *card = new CardFrame;
    // Named after the staff number, e.g. "employeeCard_42".
    card->setObjectName(QStringLiteral("employeeCard_%1").arg(employee.persnr()));
    auto *number = new QLabel(QString::number(employee.persnr()));
    number->setAlignment(Qt::AlignCenter);
    // The minimum width keeps numbers of different lengths the same size from card to card.
    number->setMinimumWidth(48);
    number->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: 6px; padding: 4px; font-weight: bold;")
            .arg(palette.outline().name()));
    auto *name = new ElidedLabel;
    name->setText(employee.fullName());
    auto *login = new QLabel(employee.username());
    login->setProperty("muted", true);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(name);
    names->addWidget(login);
    auto *top = new QHBoxLayout;
    top->addWidget(number, 0, Qt::AlignTop);
    top->addLayout(names, 1);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    // Until the roster has a status, the card shows "Status …". It changes only when showRows is
    // called again after the answer has arrived.
    const std::optional<UserStatus> known = roster.status(employee.userNr());
    if (known) {
        auto *presence = new PresenceBadge(true);
        presence->setStatus(known, {});
        figures->addWidget(presence);
        // The "seit" line only appears when a last stamp time is known, since lastStampText is
        // empty otherwise.
        if (const QString since = EmployeeCells::lastStampText(*known); !since.isEmpty()) {
            auto *line = new QLabel(QStringLiteral("seit %1").arg(since));
            line->setProperty("muted", true);
            figures->addWidget(line);
        }
        auto *balance
            = new QLabel(QStringLiteral("Saldo %1").arg(EmployeeCells::overtimeText(*known)));
        balance->setStyleSheet(
            QStringLiteral("color: %1;").arg(EmployeeCells::overtimeColour(this, *known).name()));
        figures->addWidget(balance);
    } else {
        auto *waiting = new QLabel(QStringLiteral("Status …"));
        waiting->setProperty("muted", true);
        figures->addWidget(waiting);
    }
    figures->addStretch(1);

    // Giving the card to the layout installs it as the card's layout.
    auto *column = new QVBoxLayout(card);
    column->addLayout(top);
    column->addLayout(figures);
    return card;
}
