/*
 * Runs the first-run setup form. Fields are prefilled from the controller's current settings and
 * can be replaced from an export file; the draft is then tested against the server or saved
 * through the controller. Test and save run as detached coroutines started from buttons or the
 * Return key. The flags _testing and _saving keep either from starting while one is in flight, and
 * a QPointer check after each await stops work on a dialog destroyed meanwhile. show() resolves
 * true when run() yields Accepted, which _save triggers after a successful save.
 */
#include "ui/admin/setup_dialog.h"

#include "config/settings_controller.h"
#include "config/settings_store.h"
#include "config/settings_transfer.h"
#include "ui/admin/api_login_fields.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QCoroSignal>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace std::chrono_literals;

namespace {

const QString kImportLabel = QStringLiteral("Einstellungen aus Exportdatei übernehmen …");
const QString kImportedLabel = QStringLiteral("Exportdatei übernommen — Kennwort noch eintragen");

// Style sheet for the result box: a faint fill of the colour with a solid border of it. Alpha 40
// of 255 is hex 28, so #2e7d32 gives a fill of #282e7d32 and a #2e7d32 border.
QString tint(const QColor &colour)
{
    QColor light = colour;
    light.setAlpha(40);
    return QStringLiteral("QFrame#setupResult { background-color: %1; border: 1px solid %2; "
                          "border-radius: 8px; }")
        .arg(light.name(QColor::HexArgb), colour.name());
}

// Reads the whole file as UTF-8. When it cannot be opened, it logs why and returns an empty
// string, which still goes on to the import check.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
            << QStringLiteral("Exportdatei nicht lesbar: %1").arg(file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QCoro::Task<bool> SetupDialog::show(
    QWidget *parent, SettingsController &controller, ConnectionTestOptions options)
{
    // The task ends when run() delivers the dialog's result code.
    auto *dialog = new SetupDialog(parent, controller, std::move(options));
    co_return co_await dialog->run() == QDialog::Accepted;
}

SetupDialog::SetupDialog(
    QWidget *parent, SettingsController &controller, ConnectionTestOptions options)
    : OverlayDialog(parent, maximumWidth, false)
    , _controller(controller)
    , _options(std::move(options))
    , _import(actionButton(kImportLabel, QStringLiteral("setupImport"), QStringLiteral("text")))
    , _baseUrl(formField(QStringLiteral("Serveradresse"), QStringLiteral("baseUrl"), false,
          QStringLiteral("z. B. http://192.168.1.10:9000 — ohne /api")))
    , _user(formField(
          QStringLiteral("Benutzername des Systemkontos"), QStringLiteral("serviceUser"), false))
    , _password(formField(QStringLiteral("Kennwort"), QStringLiteral("servicePassword"), true))
    , _apiFields(new ApiLoginFields)
    , _resultBox(new QFrame)
    , _resultIcon(new QLabel)
    , _resultText(new QLabel)
    , _testButton(actionButton(QStringLiteral("Verbindung testen"), QStringLiteral("setupTest")))
    , _saveButton(actionButton(
          QStringLiteral("Speichern"), QStringLiteral("setupSave"), QStringLiteral("filled")))
    , _snackBar(new QLabel(this))
{
    const TerminalPalette palette = TerminalPalette::of(this);
    const bool phone = ScreenMetrics::isPhone(parent);

    auto *titleIcon = new QLabel;
    titleIcon->setPixmap(
        TerminalIcon::pixmap(QStringLiteral("network"), palette.interactive(), QSize(28, 28)));
    QLabel *title = heading(
        QStringLiteral("Terminal einrichten"), QStringLiteral("setupTitle"), phone ? 19 : 22);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titleIcon);
    titleRow->addWidget(title, 1);

    auto *intro = new QLabel(QStringLiteral(
        "Damit gestempelt werden kann, braucht das Terminal die Adresse des Quavel-Servers und "
        "ein Konto, mit dem es die Zeiten der Mitarbeiter bucht."));
    intro->setWordWrap(true);

    _import->setIcon(TerminalIcon::icon(QStringLiteral("download"), palette.interactive()));
    // The click starts the coroutine without waiting on it, so the picker runs while the event
    // loop goes on.
    connect(_import, &QPushButton::clicked, this, [this] { DetachedTask::run(_pickImportFile()); });

    _baseUrl.edit->setInputMethodHints(
        Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Return in the password field and a submit from the API login fields both run the same test
    // as the test button.
    connect(
        _password.edit, &QLineEdit::returnPressed, this, [this] { DetachedTask::run(_test()); });
    connect(
        _apiFields, &ApiLoginFields::submitRequested, this, [this] { DetachedTask::run(_test()); });

    // Fields start from the settings in force, so reopening the dialog shows what is stored.
    const TerminalSettings current = _controller.current();
    _baseUrl.edit->setText(current.baseUrl());
    _user.edit->setText(current.serviceUser());
    _password.edit->setText(current.servicePassword());
    _apiFields->load(current);

    _resultBox->setObjectName(QStringLiteral("setupResult"));
    _resultText->setObjectName(QStringLiteral("setupResultText"));
    _resultText->setWordWrap(true);
    auto *resultRow = new QHBoxLayout(_resultBox);
    resultRow->addWidget(_resultIcon, 0, Qt::AlignTop);
    resultRow->addWidget(_resultText, 1);
    _resultBox->hide();

    _testButton->setIcon(
        TerminalIcon::icon(QStringLiteral("network-check"), palette.interactive()));
    connect(_testButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_test()); });
    QPushButton *later = actionButton(
        QStringLiteral("Später"), QStringLiteral("setupLater"), QStringLiteral("text"));
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    _saveButton->setIcon(TerminalIcon::icon(QStringLiteral("save"), palette.onAccent()));
    connect(_saveButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_save()); });

    QBoxLayout *buttons = nullptr;
    // Phones stack the buttons with the test button first and Später last. Wider screens put the
    // test button on the left and Später and Speichern at the right edge.
    if (phone) {
        buttons = new QVBoxLayout;
        buttons->addWidget(_testButton);
        buttons->addWidget(_saveButton);
        buttons->addWidget(later);
    } else {
        buttons = new QHBoxLayout;
        buttons->addWidget(_testButton);
        buttons->addStretch();
        buttons->addWidget(later);
        buttons->addWidget(_saveButton);
    }

    auto *closing = new QLabel(
        QStringLiteral("Weitere Einstellungen später über einen langen Druck auf die Uhrzeit. "
                       "Die Administrator-PIN lautet zunächst %1 und sollte dort geändert werden.")
            .arg(SettingsStore::initialAdminPin()));
    closing->setObjectName(QStringLiteral("setupClosingLine"));
    closing->setProperty("muted", true);
    closing->setWordWrap(true);

    QVBoxLayout *content = cardLayout();
    if (phone) {
        content->setContentsMargins(14, 14, 14, 14);
        content->setSpacing(8);
    }
    content->addLayout(titleRow);
    content->addWidget(intro);
    content->addWidget(_import, 0, Qt::AlignLeft);
    content->addWidget(_baseUrl.block);
    content->addWidget(_user.block);
    content->addWidget(_password.block);
    content->addWidget(_apiFields);
    content->addWidget(_resultBox);
    content->addLayout(buttons);
    content->addWidget(closing);

    // The snack bar is a child of the dialog outside the card layout, so _showSnackBar places it
    // by hand.
    _snackBar->setObjectName(QStringLiteral("setupSnackBar"));
    _snackBar->setWordWrap(true);
    _snackBar->setMargin(12);
    _snackBar->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 4px;")
                                 .arg(palette.text().name(), palette.surface().name()));
    _snackBar->hide();
    _snackTimer.setSingleShot(true);
    _snackTimer.setInterval(4s);
    // The single-shot timer hides the bar after four seconds; each new message restarts it.
    connect(&_snackTimer, &QTimer::timeout, _snackBar, &QWidget::hide);

    setFocusProxy(_baseUrl.edit);
    _baseUrl.edit->setFocus();
}

void SetupDialog::importFile(const QString &path)
{
    const std::optional<TerminalSettings> imported
        = SettingsTransfer::tryImport(readText(path), _controller.current());
    if (!imported) {
        _showSnackBar(QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals."));
        return;
    }
    // The file holds no secrets: the password fields and the API key stay as typed.
    _imported = imported;
    _baseUrl.edit->setText(imported->baseUrl());
    _user.edit->setText(imported->serviceUser());
    _apiFields->takeApiUser(imported->apiUser());
    // A result from before the import no longer matches the draft, so it is dropped and the box
    // hidden.
    _result.reset();
    _showResult();
    // The new label tells the administrator that the password still has to be typed.
    _import->setText(kImportedLabel);
}

TerminalSettings SetupDialog::_draft() const
{
    // Once a file is imported, it replaces the stored settings as the base, so its other values
    // are kept when saving.
    const TerminalSettings start = _imported.value_or(_controller.current());
    // The address is normalised and the user trimmed, but the password is taken exactly as typed.
    // The API login fields are applied last, over the result.
    return _apiFields->applyTo(
        start.withBaseUrl(TerminalSettings::normalizeBaseUrl(_baseUrl.edit->text()))
            .withServiceUser(_user.edit->text().trimmed())
            .withServicePassword(_password.edit->text()));
}

bool SetupDialog::_validate()
{
    // Every field has its error set or cleared before the results are combined, so all missing
    // entries show at once.
    setFieldError(_baseUrl,
        _baseUrl.edit->text().trimmed().isEmpty()
            ? QStringLiteral("Bitte die Serveradresse eintragen.")
            : QString());
    setFieldError(_user,
        _user.edit->text().trimmed().isEmpty()
            ? QStringLiteral("Bitte den Benutzernamen eintragen.")
            : QString());
    setFieldError(_password,
        _password.edit->text().isEmpty() ? QStringLiteral("Bitte das Kennwort eintragen.")
                                         : QString());
    // Stored first so the API fields show their errors even when an earlier field failed, which &&
    // would otherwise skip.
    const bool apiValid = _apiFields->validate();
    return _baseUrl.error->isHidden() && _user.error->isHidden() && _password.error->isHidden()
        && apiValid;
}

QCoro::Task<void> SetupDialog::_pickImportFile()
{
    // Opened without blocking; finished hands the result code to the awaiting coroutine.
    auto *picker = new QFileDialog(this, QStringLiteral("Exportdatei wählen"), QString(),
        QStringLiteral("Einstellungen (*.json)"));
    picker->setFileMode(QFileDialog::ExistingFile);
    QPointer<SetupDialog> self(this);
    picker->open();
    const int result = co_await qCoro(picker, &QDialog::finished);
    // The picker is a child of this dialog: it is there as long as this one is.
    if (!self)
        co_return;
    // The chosen files are read before the picker is scheduled for deletion. A cancel or an empty
    // choice imports nothing.
    const QStringList chosen = picker->selectedFiles();
    picker->deleteLater();
    if (result == QDialog::Accepted && !chosen.isEmpty())
        importFile(chosen.constFirst());
}

QCoro::Task<void> SetupDialog::_test()
{
    // Ignored while a test or save is running or while any field is invalid.
    if (_testing || _saving || !_validate())
        co_return;
    _setTesting(true);
    _result.reset();
    _showResult();

    // The draft is taken before awaiting, so edits made during the test do not change what is
    // tested.
    const TerminalSettings draft = _draft();
    QPointer<SetupDialog> self(this);
    const ConnectionTestResult result = co_await ConnectionTest::testConnection(draft, _options);
    // Stops if the dialog was destroyed or closed while the test ran.
    if (!self || !isVisible())
        co_return;
    _result = result;
    _setTesting(false);
    _showResult();
    // Writes the normalised address back, so the field shows what was tested.
    _baseUrl.edit->setText(draft.baseUrl());
}

QCoro::Task<void> SetupDialog::_save()
{
    if (_testing || _saving || !_validate())
        co_return;
    // While set, _saving blocks a second save or a test until the controller answers.
    _saving = true;
    _saveButton->setEnabled(false);
    QPointer<SetupDialog> self(this);
    try {
        // If the controller throws, the catch keeps the dialog open and shows the reason in red.
        co_await _controller.save(_draft());
    } catch (const std::exception &failure) {
        // The store printed what failed; the administrator needs to know it was not kept.
        if (!self)
            co_return;
        _saving = false;
        _saveButton->setEnabled(true);
        _showBox(false,
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: %1")
                .arg(QString::fromUtf8(failure.what())));
        co_return;
    }
    // The dialog is accepted only if it still exists and is shown.
    if (self && isVisible())
        accept();
}

void SetupDialog::_setTesting(bool testing)
{
    _testing = testing;
    // The save button is disabled while a test runs, so the two never overlap.
    setBusy(_testButton, testing);
    _saveButton->setEnabled(!testing);
}

void SetupDialog::_showResult()
{
    _resultBox->setVisible(_result.has_value());
    if (!_result)
        return;
    // Success names the account the server accepted, or unbekannt when no name came back. Failure
    // shows the server's message or a general one.
    _showBox(_result->isSuccess(),
        _result->isSuccess()
            ? QStringLiteral("Verbindung erfolgreich — angemeldet als %1.")
                  .arg(_result->userName().value_or(QStringLiteral("unbekannt")))
            : _result->message().value_or(QStringLiteral("Verbindung fehlgeschlagen.")));
}

// Shared by test results and save failures, coloured by the palette's success or danger colour.
void SetupDialog::_showBox(bool success, const QString &text)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    _resultBox->show();
    const QColor colour = success ? palette.success() : palette.danger();
    _resultBox->setStyleSheet(tint(colour));
    // Drawn at the device pixel ratio so the icon stays sharp on dense screens.
    _resultIcon->setPixmap(TerminalIcon::pixmap(
        success ? QStringLiteral("check-circle") : QStringLiteral("error-circle"), colour,
        QSize(24, 24), devicePixelRatioF()));
    _resultText->setText(text);
}

void SetupDialog::_showSnackBar(const QString &message)
{
    _snackBar->setText(message);
    // The width is the dialog width less 32, at most 560: a 400 px dialog gives 368, and the 620
    // px maximum gives 560. The bar is then centred and set 24 px above the bottom.
    _snackBar->setFixedWidth(std::min(width() - 32, 560));
    _snackBar->adjustSize();
    _snackBar->move((width() - _snackBar->width()) / 2, height() - _snackBar->height() - 24);
    _snackBar->raise();
    _snackBar->show();
    _snackTimer.start();
}
