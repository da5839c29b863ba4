#pragma once

#include "config/secure_store.h"
#include "config/settings_store.h"
#include "config/terminal_settings.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

/// Owns the settings record the terminal runs with and tells its listeners about every
/// saved change. Start-up creates one controller; every screen and page uses that one.
class SettingsController : public QObject
{
    Q_OBJECT

public:
    SettingsController(SettingsStore store, TerminalSettings current, QObject *parent = nullptr);

    /// Reads the stored record from the platform's secure store and preferences.
    static QCoro::Task<std::unique_ptr<SettingsController>> load();
    /// Reads the stored record, with the secrets from `secureStore`.
    static QCoro::Task<std::unique_ptr<SettingsController>> load(
        std::shared_ptr<SecureStore> secureStore);
    /// The stored record without its secrets, at once; loadSecrets() completes it. Lets the
    /// start-up build its window while the secure store answers.
    static std::unique_ptr<SettingsController> loadWithoutSecrets(
        std::shared_ptr<SecureStore> secureStore);
    /// Adds the stored secrets to the current record, then emits secretsLoaded(); changed()
    /// is not emitted. For the start-up, before anything has used the secrets.
    QCoro::Task<void> loadSecrets();
    /// False from loadWithoutSecrets() until loadSecrets() has finished.
    bool hasSecrets() const { return _hasSecrets; }

    TerminalSettings current() const { return _current; }
    /// Whether the last save changed the address, an account or one of their secrets.
    bool connectionChanged() const { return _connectionChanged; }

    /// Makes `settings` the current record at once, then writes it; changed() follows only
    /// a complete write. A failed write reaches the caller (PreferencesError,
    /// SecureStoreError) and leaves the listeners unnotified.
    QCoro::Task<void> save(TerminalSettings settings);

    /// The PIN is never kept here; each call reads or writes the secure store.
    QCoro::Task<QString> adminPin() const;
    QCoro::Task<bool> isAdminPinDefault() const;
    QCoro::Task<void> changeAdminPin(QString pin) const;

Q_SIGNALS:
    /// A new record was saved; read current() and connectionChanged().
    void changed();
    /// loadSecrets() has completed the current record.
    void secretsLoaded();

private:
    SettingsStore _store;
    TerminalSettings _current;
    bool _connectionChanged = false;
    bool _hasSecrets = true;
};
