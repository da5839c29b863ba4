/*
 * Builds and runs the dialog that writes an employee's badge data to an NFC token. The constructor
 * lays out the name, the staff number, the explanation, a hidden busy indicator, a hidden error
 * line, and the cancel and start buttons. Start launches _write as a detached task. _write
 * replaces the explanation with an instruction and awaits NfcService::writeBadge. On success it
 * accepts the dialog. On failure it restores the explanation, shows the exception's message and
 * relabels start for another try.
 */
#include "ui/admin/write_badge_dialog.h"

#include "services/badge_data.h"
#include "services/nfc_service.h"
#include "services/nfc_write_exception.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "util/detached_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kExplanation
    = QStringLiteral("Auf das Token wird die Personalnummer als Text geschrieben. Vorhandene "
                     "Inhalte werden überschrieben.");

} // namespace

QCoro::Task<bool> WriteBadgeDialog::ask(QWidget *parent, NfcService &nfc, EmployeeSummary employee)
{
    auto *dialog = new WriteBadgeDialog(parent, nfc, std::move(employee));
    // Yields true only for an Accepted result. Any other result, such as the reject from
    // "Abbrechen", gives false.
    co_return co_await dialog->run() == QDialog::Accepted;
}

WriteBadgeDialog::WriteBadgeDialog(QWidget *parent, NfcService &nfc, EmployeeSummary employee)
    : OverlayDialog(parent, maximumWidth, false)
    , _nfc(nfc)
    , _employee(std::move(employee))
    , _text(new QLabel(kExplanation))
    , _progress(PanelParts::busyIndicator(nullptr))
    , _error(errorLine(QStringLiteral("writeBadgeError"), parent))
    , _start(actionButton(QStringLiteral("Beschreiben"), QStringLiteral("writeBadgeStart"),
          QStringLiteral("filled")))
{
    setObjectName(QStringLiteral("writeBadgeDialog"));
    auto *name = new QLabel(_employee.fullName());
    name->setObjectName(QStringLiteral("writeBadgeName"));
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    auto *number = new QLabel(QStringLiteral("Personalnummer %1").arg(_employee.persnr()));
    number->setObjectName(QStringLiteral("writeBadgeNumber"));
    number->setProperty("muted", true);
    _text->setObjectName(QStringLiteral("writeBadgeText"));
    _text->setWordWrap(true);
    _progress->hide();
    _error->setWordWrap(true);
    // The error line gets a rounded frame in the danger colour of the parent's palette.
    _error->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 8px;")
                              .arg(TerminalPalette::of(parent).danger().name()));
    _error->hide();

    QPushButton *cancel = actionButton(
        QStringLiteral("Abbrechen"), QStringLiteral("writeBadgeCancel"), QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_start, &QPushButton::clicked, this, [this] { DetachedTask::run(_write()); });
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(_start);

    QVBoxLayout *content = cardLayout();
    content->addWidget(
        heading(QStringLiteral("NFC-Token beschreiben"), QStringLiteral("writeBadgeTitle")));
    content->addWidget(name);
    content->addWidget(number);
    content->addWidget(_text);
    content->addWidget(_progress, 0, Qt::AlignLeft);
    content->addWidget(_error);
    content->addLayout(actions);
}

QCoro::Task<void> WriteBadgeDialog::_write()
{
    // Ignores further starts while a write runs. The start button is also disabled for that time.
    if (_writing)
        co_return;
    // The dialog can be closed while the token is awaited. The guarded pointer shows whether it
    // still exists before any member is used.
    QPointer<WriteBadgeDialog> self(this);
    _writing = true;
    _error->hide();
    _text->setText(QStringLiteral("Token jetzt an das Gerät halten und ruhig halten …"));
    _progress->show();
    _start->setEnabled(false);
    QString failure;
    try {
        // The token receives the staff number and the server number taken from the summary.
        co_await _nfc.writeBadge(BadgeData(_employee.persnr(), _employee.userNr()));
    } catch (const NfcWriteException &error) {
        // Only NfcWriteException is turned into a message here. Its text is what the error line
        // shows.
        failure = error.message();
    }
    if (!self)
        co_return;
    // _writing is cleared before either outcome, so a retry after a failure is accepted by the
    // guard.
    _writing = false;
    // An empty failure text means writeBadge returned without a write exception, so the dialog
    // closes as accepted.
    if (failure.isEmpty()) {
        accept();
        co_return;
    }
    // Restores the explanation and hides the indicator, returning the dialog to its starting look
    // apart from the error line and the retry label.
    _text->setText(kExplanation);
    _progress->hide();
    _error->setText(failure);
    _error->show();
    _start->setText(QStringLiteral("Erneut versuchen"));
    _start->setEnabled(true);
}
