/*
 * Builds the full-window settings dialog and runs each of its actions as a coroutine started
 * through DetachedTask. The constructor fills one centred column with sections in a fixed order,
 * then connects the form's and the blocks' edit signals to _changed, which compares draft() with
 * the controller's current record to label and enable the save button. draft() lays the
 * SettingsDraft values and then the API login fields over the current record, so saving, the
 * connection test, the log view and the export all see the same unsaved state. Most coroutines
 * hold a QPointer to the page and return after any await that finds it gone. The _saving and
 * _testing flags and the workplace block's loading flag turn away a second click while a run is
 * under way.
 */
#include "ui/admin/settings_page.h"

#include "api/connection_test.h"
#include "api/qv_exception.h"
#include "config/settings_controller.h"
#include "config/settings_transfer.h"
#include "selftest/self_test_services.h"
#include "services/operation_counters.h"
#include "services/punch_queue.h"
#include "services/terminal_services.h"
#include "services/update_check.h"
#include "services/workplace_service.h"
#include "ui/admin/api_login_fields.h"
#include "ui/admin/api_test_page.h"
#include "ui/admin/change_pin_dialog.h"
#include "ui/admin/confirm_dialog.h"
#include "ui/admin/connection_result_card.h"
#include "ui/admin/employee_list_page.h"
#include "ui/admin/log_setting_block.h"
#include "ui/admin/log_view_page.h"
#include "ui/admin/logo_setting_block.h"
#include "ui/admin/settings_file_picker.h"
#include "ui/admin/settings_form.h"
#include "ui/admin/settings_operation_section.h"
#include "ui/admin/settings_section.h"
#include "ui/admin/snack_bar.h"
#include "ui/admin/system_info_page.h"
#include "ui/admin/theme_picker.h"
#include "ui/admin/workplace_setting_block.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/terminal_palette.h"
#include "ui/theme/terminal_theme.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/palette_follower.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QTimeZone>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

using namespace std::chrono_literals;

namespace {

// Shown both for a file over SettingsTransfer::maximumFileBytes and for one that tryImport
// rejects, so the two cases look the same.
const QString kNotASettingsFile
    = QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals.");

/// Never repeats the address: it may hold a password.
QString addressProblem(const QString &text)
{
    // Returns an empty string when the address is acceptable, otherwise the message to show. The
    // checks run in order: empty, inner whitespace, then credentials.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Bitte die Serveradresse eintragen.");
    }
    for (const QChar c : trimmed) {
        if (c.isSpace()) {
            return QStringLiteral("Die Serveradresse darf keine Leerzeichen enthalten.");
        }
    }
    // Credentials in the address would end up in the plain preferences file.
    if (!QUrl(TerminalSettings::normalizeBaseUrl(trimmed)).userInfo().isEmpty()) {
        return QStringLiteral("Die Serveradresse darf keine Zugangsdaten enthalten — bitte den "
                              "API-Login verwenden.");
    }
    return {};
}

// Empty result means Qt knows the zone id. The text is trimmed first, so "Europe/Berlin " is
// accepted.
QString timezoneProblem(const QString &text)
{
    return QTimeZone::isTimeZoneIdAvailable(text.trimmed().toUtf8())
        ? QString()
        : QStringLiteral("Bitte einen gültigen Zeitzonennamen angeben, z. B. Europe/Berlin.");
}

} // namespace

// open() shows the dialog without a nested event loop, and the coroutine waits for finished.
// deleteLater rather than delete lets the emitting dialog return from its signal first. Only
// accept() in _save yields Accepted, so true means a successful save.
QCoro::Task<bool> SettingsPage::show(QWidget *parent, TerminalServices &services)
{
    auto *page = new SettingsPage(parent, services);
    page->open();
    const int result = co_await qCoro(page, &QDialog::finished);
    page->deleteLater();
    co_return result == QDialog::Accepted;
}

// Members initialize in header declaration order, which puts _values and _column before _form.
// SettingsForm needs both, so reordering the header would hand it unconstructed objects.
SettingsPage::SettingsPage(QWidget *parent, TerminalServices &services)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , _services(services)
    , _controller(services.settingsController())
    , _values(SettingsDraft::of(services.settings()))
    , _column(new QVBoxLayout)
    , _form(new SettingsForm(_values, _column, this))
    , _saveButton(OverlayDialog::actionButton(
          QStringLiteral("Speichern"), QStringLiteral("settingsSave"), QStringLiteral("filled")))
    , _pinWarning(new QFrame)
    , _snackBar(nullptr)
{
    setObjectName(QStringLiteral("settingsPage"));
    setModal(true);
    // Takes over the parent window's stay-on-top flag; without it, a parent window that stays on
    // top would cover the dialog.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    setAutoFillBackground(true);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("settingsBody"));
    auto *centre = new QHBoxLayout(body);
    auto *columnWidget = new QWidget;
    // The column grows to at most columnWidth (760) pixels; the zero-factor stretches on both
    // sides take the remaining width and keep it centred.
    columnWidget->setMaximumWidth(columnWidth);
    columnWidget->setLayout(_column);
    _column->setSpacing(8);
    centre->addStretch(0);
    centre->addWidget(columnWidget, 1);
    centre->addStretch(0);

    _pinWarning->setObjectName(QStringLiteral("defaultPinWarning"));
    auto *warningRow = new QHBoxLayout(_pinWarning);
    auto *warningIcon = new QLabel;
    // The border and the lock icon are coloured from the palette passed to the callback, not from
    // fixed colours.
    PaletteFollower::follow(_pinWarning, [this, warningIcon](const TerminalPalette &palette) {
        _pinWarning->setStyleSheet(
            QStringLiteral("QFrame#defaultPinWarning { border: 1px solid %1; border-radius: 8px; }")
                .arg(palette.warning().name()));
        warningIcon->setPixmap(
            TerminalIcon::pixmap(QStringLiteral("lock"), palette.warning(), QSize(24, 24)));
    });
    auto *warningText = new QLabel(
        QStringLiteral("Die Administrator-PIN ist noch die Vorgabe. Bitte unten ändern — sie "
                       "schützt diese Seite und den Kiosk-Modus."));
    warningText->setWordWrap(true);
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(warningText, 1);
    // Stays hidden until _readDefaultPin reports that the PIN is still the default.
    _pinWarning->hide();
    _column->addWidget(_pinWarning);

    // The call order is the order of the sections on the page. _buildConnection must come first of
    // all, because _changed at the end calls draft(), which dereferences _apiFields.
    _buildConnection();
    _buildAccount();
    _buildBookings();
    _buildLook();
    SettingsOperationSection::build(*_form, _values, _services);
    _buildLog();
    _buildEmployees();
    _buildCheck();
    _buildPlainSections();
    _buildTransfer();
    // The final stretch keeps the sections packed at the top when they are shorter than the
    // window.
    _column->addStretch(1);

    QScrollArea *scroll = OverlayDialog::pageScroll(body, QStringLiteral("settingsScroll"));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(_appBar());
    fill->addWidget(scroll, 1);

    // _snackBar is null until here, so no build step may show a message.
    _snackBar = new SnackBar(this);
    // Folding is applied only once every section exists.
    _form->applyFolding();
    connect(_form, &SettingsForm::edited, this, &SettingsPage::_changed);
    // Sets the initial state: normally "Nichts geändert" and disabled, because the draft was just
    // taken from the current record.
    _changed();
    if (parent) {
        // Watches the parent's top-level window so that eventFilter can follow its moves and
        // resizes.
        parent->window()->installEventFilter(this);
    }
    // Started detached so the constructor does not wait; the warning appears whenever the answer
    // arrives.
    DetachedTask::run(_readDefaultPin());
}

// ----- Draft -----------------------------------------------------------------------------

TerminalSettings SettingsPage::draft() const
{
    // Works on a copy of the current record: first the SettingsDraft values, then the API login
    // fields, so where both touch a value the login fields win.
    return _apiFields->applyTo(_values.applyTo(_controller.current()));
}

bool SettingsPage::hasChanges() const
{
    // Runs on every edit, building a full draft each time.
    return !draft().sameValuesAs(_controller.current());
}

void SettingsPage::_changed()
{
    const bool changes = hasChanges();
    _saveButton->setText(changes ? QStringLiteral("Speichern") : QStringLiteral("Nichts geändert"));
    // Stays disabled during a save even when there are changes, so a second save cannot start.
    _saveButton->setEnabled(changes && !_saving);
}

// ----- Building blocks -------------------------------------------------------------------

QWidget *SettingsPage::_appBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("settingsAppBar"));
    auto *row = new QHBoxLayout(bar);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("settingsClose"));
    close->setIconSize(QSize(24, 24));
    close->setToolTip(QStringLiteral("Ohne Speichern schließen"));
    close->setAccessibleName(close->toolTip());
    close->setAutoRaise(true);
    // Goes through _close so that unsaved changes are confirmed before the page is rejected.
    connect(close, &QToolButton::clicked, this, [this] { DetachedTask::run(_close()); });
    QLabel *title = OverlayDialog::heading(
        QStringLiteral("Terminal-Einstellungen"), QStringLiteral("settingsTitle"), 20);
    auto *info = new QToolButton;
    info->setObjectName(QStringLiteral("settingsSystemInfo"));
    info->setIconSize(QSize(24, 24));
    info->setToolTip(QStringLiteral("Systeminformationen"));
    info->setAccessibleName(QStringLiteral("Systeminformationen"));
    info->setAutoRaise(true);
    connect(info, &QToolButton::clicked, this, [this] { DetachedTask::run(_showSystemInfo()); });
    PaletteFollower::follow(bar, [this, close, info](const TerminalPalette &palette) {
        close->setIcon(TerminalIcon::icon(QStringLiteral("close"), palette.text()));
        info->setIcon(TerminalIcon::icon(QStringLiteral("info-circle"), palette.text()));
        // The save button exists since the constructor's initializer list. It gets the onAccent
        // colour because it was created as a "filled" button.
        _saveButton->setIcon(TerminalIcon::icon(QStringLiteral("save"), palette.onAccent()));
    });
    connect(_saveButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_save()); });
    row->addWidget(close);
    row->addWidget(title, 1);
    row->addWidget(info);
    row->addWidget(_saveButton);
    return bar;
}

// ----- Sections --------------------------------------------------------------------------

void SettingsPage::_buildConnection()
{
    SettingsSection *section = _form->section(QStringLiteral("Verbindung zum RADivudAzavod"));
    // Kept so that _test can write the tested address back into the field.
    _baseUrl = _form->field(section, QStringLiteral("Serveradresse"), QStringLiteral("baseUrl"),
        SettingsField::Kind::address, &SettingsDraft::baseUrl,
        QStringLiteral("z. B. http://192.168.1.10:9000 — ohne /api"), addressProblem);
    // The API login is not a form field. It loads from the current record rather than from
    // _values, is validated separately in _validateShown, and reports its edits straight to
    // _changed.
    _apiFields = new ApiLoginFields;
    _apiFields->load(_controller.current());
    connect(_apiFields, &ApiLoginFields::edited, this, &SettingsPage::_changed);
    section->addWidget(_apiFields);
}

void SettingsPage::_buildAccount()
{
    SettingsSection *section = _form->section(QStringLiteral("Systemkonto für die Stempelungen"));
    _form->note(section,
        QStringLiteral("Mit diesem Konto meldet sich das Terminal am Server an und bucht die "
                       "Zeiten der Mitarbeiter. Es sollte ein eigenes Konto sein, kein "
                       "persönliches."));
    _form->field(section, QStringLiteral("Benutzername"), QStringLiteral("serviceUser"),
        SettingsField::Kind::text, &SettingsDraft::serviceUser, {}, [](const QString &text) {
            // The user name is checked trimmed, so a blank-only name is refused.
            return text.trimmed().isEmpty()
                ? QStringLiteral("Bitte den Benutzernamen des Systemkontos eintragen.")
                : QString();
        });
    _form->field(section, QStringLiteral("Kennwort"), QStringLiteral("servicePassword"),
        SettingsField::Kind::secret, &SettingsDraft::servicePassword, {}, [](const QString &text) {
            // The password is checked untrimmed, so a password made only of spaces is accepted.
            return text.isEmpty() ? QStringLiteral("Bitte das Kennwort des Systemkontos eintragen.")
                                  : QString();
        });
    _testButton = OverlayDialog::actionButton(
        QStringLiteral("Verbindung testen"), QStringLiteral("settingsTest"));
    PaletteFollower::follow(_testButton, [this](const TerminalPalette &palette) {
        _testButton->setIcon(
            TerminalIcon::icon(QStringLiteral("network-check"), palette.interactive()));
    });
    connect(_testButton, &QPushButton::clicked, this, [this] { DetachedTask::run(_test()); });
    section->addWidget(_testButton);
    _resultCard = new ConnectionResultCard;
    section->addWidget(_resultCard);
    // Values outside 10 to 3600 get the range message; 5, for example, is refused.
    _form->field(section, QStringLiteral("Verbindung prüfen alle (Sekunden)"),
        QStringLiteral("checkInterval"), SettingsField::Kind::number, &SettingsDraft::checkInterval,
        QStringLiteral("Bei Störung wird häufiger geprüft, höchstens alle 30 Sekunden."),
        SettingsField::range(10, 3600, QStringLiteral("Bitte 10 bis 3600 Sekunden angeben.")));
}

void SettingsPage::_buildBookings()
{
    SettingsSection *section = _form->section(QStringLiteral("Buchungen dieses Terminals"));
    // The block edits _values directly and reports its edits to _changed itself; the filler
    // refreshes it whenever the form refills, for example after an import.
    _workplace = new WorkplaceSettingBlock(_values);
    connect(_workplace, &WorkplaceSettingBlock::loadRequested, this,
        [this] { DetachedTask::run(_loadWorkplaces()); });
    connect(_workplace, &WorkplaceSettingBlock::edited, this, &SettingsPage::_changed);
    _form->addFiller([this] { _workplace->refresh(); });
    section->addWidget(_workplace);
    _form->field(section, QStringLiteral("Zeitzone"), QStringLiteral("timezone"),
        SettingsField::Kind::text, &SettingsDraft::timezone,
        QStringLiteral("IANA-Name, wird mit jeder Buchung gesendet"), timezoneProblem);
}

void SettingsPage::_buildLook()
{
    SettingsSection *section = _form->section(QStringLiteral("Erscheinungsbild"));
    _themePicker = new ThemePicker;
    _themePicker->setThemeName(_values.themeName);
    // The picker writes themeName into _values itself rather than through a form field, which is
    // why it calls _changed at the end.
    connect(_themePicker, &ThemePicker::chosen, this, [this](const QString &name) {
        _values.themeName = name;
        // The page previews the theme before it is saved.
        TerminalTheme::build(appThemeFromName(name)).applyTo(this);
        // _logo and _log are created later in the constructor. This is safe because the lambda
        // runs only on a later choice.
        _logo->refresh();
        _log->refresh();
        _changed();
    });
    _form->addFiller([this] { _themePicker->setThemeName(_values.themeName); });
    section->addWidget(_themePicker);

    QCheckBox *showLogo
        = _form->toggle(section, QStringLiteral("Logo auf dem Hauptbildschirm anzeigen"), {},
            &SettingsDraft::showLogo, QStringLiteral("showLogoSwitch"));
    _logo = new LogoSettingBlock(_values);
    section->addWidget(_logo);
    // Switching the logo toggle refreshes the block; when the block reports switchedOn, the whole
    // form is refilled.
    connect(showLogo, &QCheckBox::toggled, _logo, &LogoSettingBlock::refresh);
    connect(_logo, &LogoSettingBlock::edited, this, &SettingsPage::_changed);
    connect(_logo, &LogoSettingBlock::switchedOn, _form, &SettingsForm::refill);
    _form->addFiller([this] { _logo->refresh(); });
    _logo->refresh();
}

void SettingsPage::_buildLog()
{
    SettingsSection *section = _form->section(QStringLiteral("Protokoll"));
    QCheckBox *logOn = _form->toggle(section, QStringLiteral("Aktionen protokollieren"),
        QStringLiteral("Anmeldungen, Buchungen, Fehler und Administratorzugriffe werden mit "
                       "Zeitstempel in eine Textdatei je Tag geschrieben."),
        &SettingsDraft::logEnabled, QStringLiteral("logSwitch"));
    _log = new LogSettingBlock(_values);
    section->addWidget(_log);
    connect(logOn, &QCheckBox::toggled, _log, &LogSettingBlock::refresh);
    connect(_log, &LogSettingBlock::edited, this, &SettingsPage::_changed);
    connect(_log, &LogSettingBlock::switchedOn, _form, &SettingsForm::refill);
    connect(_log, &LogSettingBlock::viewRequested, this, [this] { DetachedTask::run(_showLog()); });
    _form->addFiller([this] { _log->refresh(); });
    _log->refresh();
}

void SettingsPage::_buildCheck()
{
    QPushButton *check = _form->entry(_form->section(QStringLiteral("Prüfung")),
        QStringLiteral("Vollständige API-Prüfung"),
        QStringLiteral("Geht die ganze Schnittstelle durch — Verbindung, Rechte, Stammdaten, "
                       "Zeiten, Urlaub, Beschäftigung und die Grenzfälle. Zu jedem Fehler steht "
                       "dabei, was zu tun ist. Es wird nichts geändert."),
        QStringLiteral("Prüfen"), QStringLiteral("apiTest"));
    // The check reads the saved record, not the draft: it tests what the terminal runs with.
    connect(check, &QPushButton::clicked, this, [this] {
        DetachedTask::run(ApiTestPage::showOver(this, SelfTestServices::of(_services)));
    });
}

void SettingsPage::_buildPlainSections()
{
    _form->field(_form->section(QStringLiteral("Aktualisierung")),
        QStringLiteral("Versionsdatei (leer = keine Prüfung)"), QStringLiteral("updateFeed"),
        SettingsField::Kind::address, &SettingsDraft::updateFeed,
        QStringLiteral("Adresse oder Pfad zu einer kleinen JSON-Datei mit der veröffentlichten "
                       "Version. Das Terminal sieht alle sechs Stunden nach und meldet in den "
                       "Systeminformationen, wenn es zurückliegt — installiert wird nichts von "
                       "selbst."));
    _form->field(_form->section(QStringLiteral("Überwachung")),
        QStringLiteral("Lebenszeichen (leer = keins)"), QStringLiteral("heartbeat"),
        SettingsField::Kind::text, &SettingsDraft::heartbeat,
        QStringLiteral("Pfad zu einer kleinen Datei, die das Terminal jede Minute neu schreibt — "
                       "am besten eine Freigabe. Am Alter der Datei sieht man, ob das Gerät "
                       "läuft, am Inhalt, ob es arbeitet."));
    // The PIN is not part of the draft: _changePin stores it straight through the controller,
    // without "Speichern".
    QPushButton *changePin = _form->entry(_form->section(QStringLiteral("Zugang")),
        QStringLiteral("Administrator-PIN"),
        QStringLiteral("Öffnet diese Seite und beendet den Kiosk-Modus."), QStringLiteral("Ändern"),
        QStringLiteral("changePin"));
    connect(changePin, &QPushButton::clicked, this, [this] { DetachedTask::run(_changePin()); });
}

void SettingsPage::_buildEmployees()
{
    QPushButton *show = _form->entry(_form->section(QStringLiteral("Mitarbeiter")),
        QStringLiteral("Mitarbeiterliste"),
        QStringLiteral("Personalnummern und Anwesenheit nachschlagen, NFC-Token beschreiben."),
        QStringLiteral("Anzeigen"), QStringLiteral("showEmployees"));
    connect(show, &QPushButton::clicked, this, [this] { DetachedTask::run(_showEmployees()); });
}

void SettingsPage::_buildTransfer()
{
    SettingsSection *section = _form->section(QStringLiteral("Sichern und Übertragen"));
    QPushButton *exporting = _form->entry(section, QStringLiteral("Einstellungen exportieren"),
        QStringLiteral("Alle Einstellungen als Datei — ohne Kennwörter und PIN."),
        QStringLiteral("Exportieren"), QStringLiteral("settingsExport"));
    QPushButton *importing = _form->entry(section, QStringLiteral("Einstellungen importieren"),
        QStringLiteral("Werte aus einer Exportdatei übernehmen; gespeichert wird erst mit "
                       "„Speichern“."),
        QStringLiteral("Importieren"), QStringLiteral("settingsImport"));
    connect(
        exporting, &QPushButton::clicked, this, [this] { DetachedTask::run(_pickExportFile()); });
    connect(
        importing, &QPushButton::clicked, this, [this] { DetachedTask::run(_pickImportFile()); });
}

// ----- Closing and saving ----------------------------------------------------------------

QCoro::Task<void> SettingsPage::_close()
{
    // ConfirmDialog awaits, and the page may be gone by the time it returns. With no changes the
    // page is rejected at once, without asking.
    QPointer<SettingsPage> self(this);
    if (hasChanges()) {
        const bool discard
            = co_await ConfirmDialog::ask(this, QStringLiteral("Änderungen verwerfen?"),
                QStringLiteral("Die Änderungen auf dieser Seite werden nicht gespeichert."),
                QStringLiteral("Verwerfen"));
        if (!self || !discard) {
            co_return;
        }
    }
    reject();
}

QCoro::Task<void> SettingsPage::_save()
{
    if (_saving) {
        co_return;
    }
    QPointer<SettingsPage> self(this);
    // Only shown fields can be checked: show them all first.
    if (_form->unfoldAll()) {
        // A zero-millisecond single-shot timer gives the event loop one pass to process the
        // unfolding before the fields are checked.
        QTimer frame;
        frame.setSingleShot(true);
        frame.start(0);
        co_await frame;
        if (!self) {
            co_return;
        }
    }
    // Returning here skips endUnfoldAll, so the sections stay unfolded with the failing fields in
    // view.
    if (!_validateShown()) {
        co_return;
    }
    // The flag is set before _changed so the save button is disabled while the controller stores
    // the draft.
    _saving = true;
    _form->endUnfoldAll();
    _changed();
    try {
        co_await _controller.save(draft());
    } catch (const std::exception &failure) {
        if (!self) {
            co_return;
        }
        _saving = false;
        _changed();
        _snackBar->showMessage(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: %1")
                .arg(QString::fromUtf8(failure.what())));
        co_return;
    }
    if (self) {
        // accept() finishes the awaited finished signal in show() with true.
        accept();
    }
}

bool SettingsPage::_validateShown()
{
    // The API fields are checked only when visible, that is when their section is unfolded.
    // apiValid is computed before the form's check, so both report their problems even when the
    // first one fails.
    const bool apiValid = !_apiFields->isVisibleTo(this) || _apiFields->validate();
    return _form->validateShown() && apiValid;
}

// ----- Tools -----------------------------------------------------------------------------

QCoro::Task<void> SettingsPage::_test()
{
    if (_testing) {
        co_return;
    }
    // _testing is set before the await and cleared after it, so clicks during a running test do
    // nothing.
    QPointer<SettingsPage> self(this);
    _testing = true;
    _resultCard->hide();
    OverlayDialog::setBusy(_testButton, true);
    // The settings are taken once before the await, so edits made during the test do not change
    // what the result describes.
    const TerminalSettings tested = draft();
    const ConnectionTestResult result
        = co_await ConnectionTest::testConnection(tested, _services.connectionTestOptions());
    if (!self) {
        co_return;
    }
    _testing = false;
    OverlayDialog::setBusy(_testButton, false);
    // Writing tested.baseUrl() back shows the address exactly as it was tested.
    _resultCard->showResult(result);
    _baseUrl->setText(tested.baseUrl());
}

// The busy guard is the block's own loading state rather than a page flag.
QCoro::Task<void> SettingsPage::_loadWorkplaces()
{
    if (_workplace->loading()) {
        co_return;
    }
    QPointer<SettingsPage> self(this);
    _workplace->setLoading(true);
    std::optional<QString> problem;
    try {
        // The workplaces come from the server entered on the page.
        co_await _controller.save(draft());
        if (!self) {
            co_return;
        }
        const QList<Workplace> list = co_await _services.workplaces().loadWorkplaces();
        if (!self) {
            co_return;
        }
        _workplace->setWorkplaces(list);
    } catch (const QvException &failure) {
        problem = failure.message();
    } catch (const std::exception &failure) {
        problem = QString::fromUtf8(failure.what());
    }
    if (!self) {
        co_return;
    }
    // Loading is switched off on success and on failure alike, and the form is refilled either
    // way.
    _workplace->setLoading(false);
    if (problem) {
        _workplace->showProblem(*problem);
    }
    _form->refill();
}

QCoro::Task<void> SettingsPage::_readDefaultPin()
{
    QPointer<SettingsPage> self(this);
    // The result of the controller call only shows or hides the warning.
    const bool isDefault = co_await _controller.isAdminPinDefault();
    if (self) {
        _pinWarning->setVisible(isDefault);
    }
}

QCoro::Task<void> SettingsPage::_changePin()
{
    QPointer<SettingsPage> self(this);
    // An empty optional means the dialog was cancelled, so nothing is stored.
    const std::optional<QString> pin = co_await ChangePinDialog::ask(this);
    if (!self || !pin) {
        co_return;
    }
    std::optional<QString> problem;
    try {
        co_await _controller.changeAdminPin(*pin);
    } catch (const std::exception &failure) {
        problem = QString::fromUtf8(failure.what());
    }
    if (!self) {
        co_return;
    }
    if (problem) {
        _snackBar->showMessage(
            QStringLiteral("Die PIN konnte nicht gespeichert werden: %1").arg(*problem));
        co_return;
    }
    // The default-PIN warning disappears only after the controller has stored the new PIN.
    _pinWarning->hide();
    _snackBar->showMessage(QStringLiteral("Administrator-PIN geändert."));
}

QCoro::Task<void> SettingsPage::_showSystemInfo()
{
    // Named before the wait: a temporary in the awaited call would be destroyed twice.
    SystemInfoSources sources{ _services.settings(), _services.queue().count(), _services.update(),
        _services.counters(), _services.log(), _services.connectionTestOptions() };
    co_await SystemInfoPage::show(this, std::move(sources), appThemeFromName(_values.themeName));
}

QCoro::Task<void> SettingsPage::_showLog()
{
    QPointer<SettingsPage> self(this);
    // The log as the page has it, so that a changed folder can be looked at before saving.
    const TerminalSettings shown = draft();
    TerminalLog log([shown] { return shown; }, _services.clock());
    co_await LogViewPage::show(this, std::move(log), appThemeFromName(shown.themeName()));
    if (self) {
        // Refreshed after the viewer closes.
        _log->refresh();
    }
}

QCoro::Task<void> SettingsPage::_showEmployees()
{
    // The shown fields are validated before anything is stored, unlike in _loadWorkplaces.
    if (!_validateShown()) {
        co_return;
    }
    QPointer<SettingsPage> self(this);
    try {
        // The list comes from the server entered on the page.
        co_await _controller.save(draft());
    } catch (const std::exception &failure) {
        if (self) {
            _snackBar->showMessage(
                QStringLiteral("Die Einstellungen konnten nicht gespeichert werden: %1")
                    .arg(QString::fromUtf8(failure.what())));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // After the save the draft matches the stored record, so this normally sets the button to
    // "Nichts geändert".
    _changed();
    co_await EmployeeListPage::show(
        this, _services.employees(), _services.punch(), _services.nfc());
}

QCoro::Task<void> SettingsPage::_pickImportFile()
{
    QPointer<SettingsPage> self(this);
    const QString path
        = co_await SettingsFilePicker::pick(this, QStringLiteral("Einstellungen importieren"),
            QStringLiteral("Einstellungen (*.json)"), SettingsFilePicker::Mode::open);
    // An empty path means the picker was cancelled.
    if (self && !path.isEmpty()) {
        importFile(path);
    }
}

QCoro::Task<void> SettingsPage::_pickExportFile()
{
    QPointer<SettingsPage> self(this);
    const QString path = co_await SettingsFilePicker::pick(this,
        QStringLiteral("Einstellungen exportieren"), QStringLiteral("Einstellungen (*.json)"),
        SettingsFilePicker::Mode::save, SettingsTransfer::proposedFileName());
    if (self && !path.isEmpty()) {
        exportFile(path);
    }
}

void SettingsPage::importFile(const QString &path)
{
    // The size check comes before readAll. A file over SettingsTransfer::maximumFileBytes yields
    // nullopt without being read and gets the same message as a malformed file. The current draft
    // is passed to tryImport as the base for the import.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        _snackBar->showMessage(QStringLiteral("Datei nicht lesbar: %1").arg(file.errorString()));
        return;
    }
    // Anything this large is no export of a terminal; it is not read into memory.
    const std::optional<TerminalSettings> imported
        = file.size() > SettingsTransfer::maximumFileBytes
        ? std::nullopt
        : SettingsTransfer::tryImport(QString::fromUtf8(file.readAll()), draft());
    if (!imported) {
        _snackBar->showMessage(kNotASettingsFile);
        return;
    }
    // The imported record goes into _values and its API user into the login fields. Nothing is
    // stored until "Speichern", so the refill and the changed draft are all that happens.
    _values.takeImported(*imported);
    _apiFields->takeApiUser(imported->apiUser());
    _form->refill();
    _snackBar->showMessage(QStringLiteral("Einstellungen übernommen — mit „Speichern“ werden sie "
                                          "wirksam. Kennwörter und PIN bleiben unverändert."));
}

void SettingsPage::exportFile(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failed
    // step leaves an existing file at the path untouched. A short write also counts as a failure.
    QSaveFile file(path);
    const QByteArray text = SettingsTransfer::exportText(draft(), _services.clock().now()).toUtf8();
    // Flushed first: commit() alone misses a write the disk refused and keeps an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()
        || !file.commit()) {
        _snackBar->showMessage(QStringLiteral("Export fehlgeschlagen: %1").arg(file.errorString()));
        return;
    }
    _snackBar->showMessage(
        QStringLiteral("Einstellungen exportiert nach %1 — ohne Kennwörter und PIN.").arg(path));
}

// ----- Window ----------------------------------------------------------------------------

void SettingsPage::showEvent(QShowEvent *event)
{
    // The geometry is set before the base class shows the window, so the page appears already
    // covering the parent window.
    _coverWindow();
    QDialog::showEvent(event);
}

void SettingsPage::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through _close instead of QDialog's default reject, so unsaved changes are
    // confirmed first.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        DetachedTask::run(_close());
        return;
    }
    // Enter belongs to the fields; it never presses a button on this page.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only while visible; the event is always passed on to the base filter, so the watched window
    // still receives it.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        _coverWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsPage::_coverWindow()
{
    // Covers the parent's top-level window. Without a parent it covers the primary screen's
    // available area, and without a screen the geometry is left unchanged.
    if (const QWidget *parent = parentWidget()) {
        setGeometry(parent->window()->geometry());
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }
}
