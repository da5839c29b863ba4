/*
 * Builds the settings-form section for the interface credentials: two switches, each with an icon
 * and an explanation, that show or hide their fields. Every toggle and text change is passed on as
 * edited, and Enter in the password or key field as submitRequested. load and takeApiUser fill the
 * widgets, then _refresh sets what is visible. validate and applyTo act only on the parts whose
 * switch is on.
 */
#include "ui/admin/api_login_fields.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

/// A switch with its icon in front and an explaining line under it.
QCheckBox *addSwitch(QVBoxLayout *column, const QString &text, const QString &iconName,
    const QString &subtitle, const QString &objectName)
{
    // The icon colour comes from the palette of the widget the column is set on, here the
    // ApiLoginFields itself.
    auto *icon = new QLabel;
    icon->setPixmap(TerminalIcon::pixmap(
        iconName, TerminalPalette::of(column->parentWidget()).interactive(), QSize(24, 24)));
    auto *toggle = new QCheckBox(text);
    toggle->setObjectName(objectName);
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(toggle, 1);
    column->addLayout(row);
    auto *explanation = new QLabel(subtitle);
    explanation->setProperty("muted", true);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    return toggle;
}

} // namespace

ApiLoginFields::ApiLoginFields(QWidget *parent)
    : QWidget(parent)
    , _apiUser(OverlayDialog::formField(
          QStringLiteral("Benutzer (API-Login)"), QStringLiteral("apiUser"), false))
    , _apiPassword(OverlayDialog::formField(
          QStringLiteral("Passwort (API-Login)"), QStringLiteral("apiPassword"), true))
    , _apiKey(OverlayDialog::formField(QStringLiteral("API-Key"), QStringLiteral("apiKey"), true,
          QStringLiteral("GUID aus der Serverkonfiguration")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _apiLogin = addSwitch(column, QStringLiteral("API-Login (Basic-Auth)"),
        QStringLiteral("shield"),
        QStringLiteral("Nur einschalten, wenn der Server es verlangt. Diese Zugangsdaten liegen "
                       "vor der gesamten Schnittstelle und sind nicht das Systemkonto."),
        QStringLiteral("apiLoginSwitch"));
    column->addWidget(_apiUser.block);
    column->addWidget(_apiPassword.block);
    _apiKeyOn = addSwitch(column, QStringLiteral("API-Key notwendig"), QStringLiteral("key"),
        QStringLiteral("Ein zusätzlicher Schlüssel, den der Server bei jeder Anfrage erwartet. "
                       "Unabhängig vom API-Login."),
        QStringLiteral("apiKeySwitch"));
    column->addWidget(_apiKey.block);

    connect(_apiLogin, &QCheckBox::toggled, this, &ApiLoginFields::_refresh);
    connect(_apiKeyOn, &QCheckBox::toggled, this, &ApiLoginFields::_refresh);
    // Toggles report edited in addition to changing visibility, so the form counts a switch change
    // as an edit.
    for (QCheckBox *toggle : { _apiLogin, _apiKeyOn }) {
        connect(toggle, &QCheckBox::toggled, this, &ApiLoginFields::edited);
    }
    for (QLineEdit *edit : { _apiUser.edit, _apiPassword.edit, _apiKey.edit }) {
        connect(edit, &QLineEdit::textChanged, this, &ApiLoginFields::edited);
    }
    connect(_apiPassword.edit, &QLineEdit::returnPressed, this, &ApiLoginFields::submitRequested);
    connect(_apiKey.edit, &QLineEdit::returnPressed, this, &ApiLoginFields::submitRequested);
    // Both switches start unchecked, so this first refresh hides all three fields.
    _refresh();
}

void ApiLoginFields::load(const TerminalSettings &settings)
{
    _apiUser.edit->setText(settings.apiUser());
    _apiPassword.edit->setText(settings.apiPassword());
    _apiKey.edit->setText(settings.apiKey());
    _apiLogin->setChecked(settings.usesApiLogin());
    _apiKeyOn->setChecked(settings.usesApiKey());
    // An explicit refresh is needed because setChecked emits toggled only when the state changes.
    // Since setText and setChecked fire their signals, a load also reports edited for each value
    // it changes.
    _refresh();
}

void ApiLoginFields::takeApiUser(const QString &apiUser)
{
    _apiUser.edit->setText(apiUser);
    // An empty user switches the API login off; the password field keeps its text but is hidden.
    _apiLogin->setChecked(!apiUser.isEmpty());
    _refresh();
}

bool ApiLoginFields::apiLoginOn() const
{
    return _apiLogin->isChecked();
}

bool ApiLoginFields::apiKeyOn() const
{
    return _apiKeyOn->isChecked();
}

bool ApiLoginFields::validate()
{
    const bool login = apiLoginOn();
    const bool key = apiKeyOn();
    // User and key are trimmed for the check, so blanks alone count as empty. The password is
    // tested untrimmed, so a password of only spaces passes.
    const QString userProblem = login && _apiUser.edit->text().trimmed().isEmpty()
        ? QStringLiteral("Bitte den Benutzer des API-Logins eintragen.")
        : QString();
    const QString passwordProblem = login && _apiPassword.edit->text().isEmpty()
        ? QStringLiteral("Bitte das Passwort des API-Logins eintragen.")
        : QString();
    const QString keyProblem = key && _apiKey.edit->text().trimmed().isEmpty()
        ? QStringLiteral("Bitte den API-Key eintragen.")
        : QString();
    // Each field receives its result, an empty text when there is no problem, so every call
    // updates all three.
    OverlayDialog::setFieldError(_apiUser, userProblem);
    OverlayDialog::setFieldError(_apiPassword, passwordProblem);
    OverlayDialog::setFieldError(_apiKey, keyProblem);
    return userProblem.isEmpty() && passwordProblem.isEmpty() && keyProblem.isEmpty();
}

TerminalSettings ApiLoginFields::applyTo(const TerminalSettings &settings) const
{
    const bool login = apiLoginOn();
    // Matches validate: user and key are stored trimmed, the password exactly as typed. A
    // switched-off part stores "", so with the login off both user and password are empty whatever
    // the fields hold.
    return settings.withApiUser(login ? _apiUser.edit->text().trimmed() : QString())
        .withApiPassword(login ? _apiPassword.edit->text() : QString())
        .withApiKey(apiKeyOn() ? _apiKey.edit->text().trimmed() : QString());
}

void ApiLoginFields::_refresh()
{
    _apiUser.block->setVisible(apiLoginOn());
    _apiPassword.block->setVisible(apiLoginOn());
    _apiKey.block->setVisible(apiKeyOn());
}
