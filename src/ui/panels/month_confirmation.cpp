/*
 * Shows a card that asks the employee to confirm a month and reports the answer to a coroutine.
 * ask builds the dialog, awaits its run and turns QDialog::Accepted into true, so every other
 * result counts as false. The constructor fills the card from top to bottom: the heading, the
 * sentence naming month and year, an optional warning row when the month still holds unaccounted
 * times, and a right-aligned row of cancel and confirm buttons. The two buttons are wired to
 * reject and accept, which end run.
 */
#include "ui/panels/month_confirmation.h"

#include "format/month_name.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QCoro::Task<bool> MonthConfirmation::ask(
    QWidget *parent, int year, int month, bool hasUnaccountedTimes)
{
    auto *dialog = new MonthConfirmation(parent, year, month, hasUnaccountedTimes);
    // Only QDialog::Accepted gives true; a rejection or any other result of run gives false.
    co_return co_await dialog->run() == QDialog::Accepted;
}

MonthConfirmation::MonthConfirmation(QWidget *parent, int year, int month, bool hasUnaccountedTimes)
    : OverlayDialog(parent, 520, true)
{
    setObjectName(QStringLiteral("monthConfirmation"));
    // The warning colour is taken from the parent's palette, because the dialog itself is not yet
    // shown in it.
    const TerminalPalette palette = TerminalPalette::of(parent);
    // The month name fills the first placeholder and the year the second, so the order of the two
    // arg calls matters.
    auto *text = new QLabel(QStringLiteral("Sie bestätigen Ihre Arbeitszeiten für %1 %2. Danach "
                                           "ist der Monat für Ihren Vorgesetzten zur Genehmigung "
                                           "freigegeben.")
                                .arg(monthName(month))
                                .arg(year));
    text->setObjectName(QStringLiteral("confirmationText"));
    text->setWordWrap(true);
    cardLayout()->addWidget(
        heading(QStringLiteral("Monat bestätigen?"), QStringLiteral("confirmationTitle")));
    cardLayout()->addWidget(text);
    // The warning row only adds information; the confirm button stays enabled whether or not it is
    // shown.
    if (hasUnaccountedTimes) {
        auto *row = new QHBoxLayout;
        auto *icon = new QLabel;
        icon->setPixmap(
            TerminalIcon::pixmap(QStringLiteral("clock-alert"), palette.warning(), QSize(24, 24)));
        QLabel *warning = PanelParts::label(QStringLiteral("In diesem Monat sind noch nicht "
                                                           "abgerechnete Zeiten enthalten. Bitte "
                                                           "vorher prüfen."),
            palette.text(), 0, QFont::Normal, nullptr);
        warning->setObjectName(QStringLiteral("unaccountedWarning"));
        warning->setWordWrap(true);
        // The icon is top-aligned so that it stays beside the first line when the warning wraps,
        // and the warning gets stretch 1 to take the remaining width.
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(warning, 1);
        cardLayout()->addLayout(row);
    }
    QPushButton *cancel
        = actionButton(QStringLiteral("Abbrechen"), QStringLiteral("confirmationCancel"));
    QPushButton *confirm = actionButton(QStringLiteral("Bestätigen"),
        QStringLiteral("confirmationAccept"), QStringLiteral("filled"));
    // Both buttons get at least the touch size, so they stay easy to tap on small screens.
    for (QPushButton *button : { cancel, confirm })
        button->setMinimumHeight(PanelParts::touchSize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge, with cancel placed before
    // confirm.
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    cardLayout()->addLayout(actions);
}
