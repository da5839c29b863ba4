/*
 * Splits each settings record between two stores: the plain fields as one compact JSON text in the
 * preferences, and the three secrets and the PIN as separate secure-store entries. Each public
 * method forwards to a static coroutine together with a copy of the shared handle, so no coroutine
 * uses this object after it starts. Reads are lenient, because _readSecure turns every failure
 * into a missing entry after a warning. Writes are strict, because _writeSecure rethrows so that
 * save() and saveAdminPin() reach their callers with the error.
 */
#include "config/settings_store.h"

#include "config/json_text.h"
#include "config/preferences_error.h"
#include "config/secure_store_error.h"
#include "platform/app_paths.h"

#include <QDebug>
#include <QJsonObject>
#include <QSettings>

#include <exception>

namespace {

// The preferences keys and the secure-store entry names; the four secure names match
// SettingsProvisioning::secretNames().
const QString kSettingsKey = QStringLiteral("terminal_settings");
const QString kInitialAdminPinKey = QStringLiteral("initial_admin_pin");
const QString kServicePasswordKey = QStringLiteral("service_password");
const QString kApiPasswordKey = QStringLiteral("api_password");
const QString kApiKeyKey = QStringLiteral("api_key");
const QString kAdminPinKey = QStringLiteral("admin_pin");

QString describe(const std::exception &error)
{
    // The what() of a SecureStoreError already starts with the key, which the warnings print on
    // their own, so only its reason is used.
    if (const auto *secure = dynamic_cast<const SecureStoreError *>(&error))
        return secure->reason();
    return QString::fromUtf8(error.what());
}

} // namespace

SettingsStore::SettingsStore(std::shared_ptr<SecureStore> secureStore)
    : _secure(std::move(secureStore))
{ }

QString SettingsStore::initialAdminPin()
{
    const QString configured = AppPaths::openPreferences()->value(kInitialAdminPinKey).toString();
    // An empty or missing preferences value falls back to the built-in PIN, as does a value of
    // another type whose text form is empty.
    return configured.isEmpty() ? QString::fromLatin1(kDefaultInitialAdminPin) : configured;
}

QCoro::Task<TerminalSettings> SettingsStore::load() const
{
    // The preferences are read synchronously, before any secure read starts.
    return _withSecrets(_secure, loadPlain());
}

QCoro::Task<TerminalSettings> SettingsStore::withSecrets(TerminalSettings plain) const
{
    return _withSecrets(_secure, std::move(plain));
}

QCoro::Task<void> SettingsStore::save(TerminalSettings settings) const
{
    return _save(_secure, std::move(settings));
}

QCoro::Task<QString> SettingsStore::loadAdminPin() const
{
    return _loadAdminPin(_secure);
}

QCoro::Task<void> SettingsStore::saveAdminPin(QString pin) const
{
    // This goes straight to the secure store, since the PIN has no place in the preferences entry.
    return _writeSecure(_secure, kAdminPinKey, std::move(pin));
}

QCoro::Task<bool> SettingsStore::isAdminPinDefault() const
{
    return _isAdminPinDefault(_secure);
}

TerminalSettings SettingsStore::loadPlain()
{
    const QVariant stored = AppPaths::openPreferences()->value(kSettingsKey);
    if (!stored.isValid())
        return TerminalSettings::defaults();
    QString error;
    const std::optional<QJsonValue> decoded = JsonText::decode(stored.toString().toUtf8(), &error);
    if (!decoded) {
        qWarning().noquote()
            << QStringLiteral("Gespeicherte Einstellungen unlesbar, Vorgaben aktiv: %1").arg(error);
        return TerminalSettings::defaults();
    }
    // Valid JSON of another shape (a list, a number) is no settings object either.
    if (!decoded->isObject())
        return TerminalSettings::defaults();
    // Missing fields and fields of the wrong type take their defaults in fromJson, and the secrets
    // stay empty because fromJson reads none.
    return TerminalSettings::fromJson(decoded->toObject());
}

QCoro::Task<TerminalSettings> SettingsStore::_withSecrets(
    std::shared_ptr<SecureStore> secure, TerminalSettings plain)
{
    // The three reads run at once: each is a round trip to the keyring, and start-up waits.
    auto servicePasswordRead = _readSecure(secure, kServicePasswordKey);
    auto apiPasswordRead = _readSecure(secure, kApiPasswordKey);
    auto apiKeyRead = _readSecure(secure, kApiKeyKey);
    // The reads are awaited in order but were all started above; a failed read yields "" for that
    // one secret only.
    const QString servicePassword = (co_await servicePasswordRead).value_or(QString());
    const QString apiPassword = (co_await apiPasswordRead).value_or(QString());
    const QString apiKey = (co_await apiKeyRead).value_or(QString());
    co_return plain.withServicePassword(servicePassword)
        .withApiPassword(apiPassword)
        .withApiKey(apiKey);
}

QCoro::Task<void> SettingsStore::_save(
    std::shared_ptr<SecureStore> secure, TerminalSettings settings)
{
    {
        // The braces end the preferences handle before the secure writes are awaited, so it is not
        // held across the suspensions.
        const auto preferences = AppPaths::openPreferences();
        const QVariant previous = preferences->value(kSettingsKey);
        preferences->setValue(kSettingsKey, QString::fromUtf8(settings.toJsonText()));
        // QSettings reports a failed write only through its status; without this check a
        // read-only preferences file would look like a successful save.
        preferences->sync();
        if (preferences->status() != QSettings::NoError) {
            // Qt keeps the unsaved value for the file: it would be read back as saved and
            // reach the disk with the next write of any other key.
            if (previous.isValid())
                preferences->setValue(kSettingsKey, previous);
            else
                preferences->remove(kSettingsKey);
            throw PreferencesError(QStringLiteral("Einstellungsspeicher nicht beschreibbar: %1")
                                       .arg(preferences->fileName()));
        }
    }
    // Reached only after the preferences entry was written; the first failing secret stops the
    // rest, because _writeSecure rethrows.
    co_await _writeSecure(secure, kServicePasswordKey, settings.servicePassword());
    co_await _writeSecure(secure, kApiPasswordKey, settings.apiPassword());
    co_await _writeSecure(secure, kApiKeyKey, settings.apiKey());
}

QCoro::Task<QString> SettingsStore::_loadAdminPin(std::shared_ptr<SecureStore> secure)
{
    const std::optional<QString> stored = co_await _readSecure(secure, kAdminPinKey);
    // A missing entry and a failed read both arrive as none from _readSecure, so a locked keyring
    // also yields initialAdminPin().
    co_return stored ? *stored : initialAdminPin();
}

QCoro::Task<bool> SettingsStore::_isAdminPinDefault(std::shared_ptr<SecureStore> secure)
{
    const QString pin = co_await _loadAdminPin(secure);
    // This is also true when a PIN equal to the initial one was stored on purpose, and when the
    // read fails.
    co_return pin == initialAdminPin();
}

QCoro::Task<std::optional<QString>> SettingsStore::_readSecure(
    std::shared_ptr<SecureStore> secure, QString key)
{
    try {
        // Every std::exception is caught, not only SecureStoreError, so any failure of the store
        // reads as a missing entry.
        co_return co_await secure->read(key);
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("Sicherer Speicher nicht lesbar (%1): %2").arg(key, describe(error));
    }
    co_return std::nullopt;
}

QCoro::Task<void> SettingsStore::_writeSecure(
    std::shared_ptr<SecureStore> secure, QString key, QString value)
{
    try {
        co_await secure->write(key, std::move(value));
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Sicherer Speicher nicht beschreibbar (%1): %2")
                                    .arg(key, describe(error));
        // The bare throw passes on the original exception object, so callers still get a
        // SecureStoreError with its key.
        throw;
    }
}
