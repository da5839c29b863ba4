#pragma once

#include "config/secure_store.h"
#include "config/terminal_settings.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

/// Keeps the settings record and the administrator PIN between runs.
///
/// The plain fields go as one JSON text into the preferences store under
/// `terminal_settings`; the three secrets and the PIN go into the secure store, one entry
/// each (`service_password`, `api_password`, `api_key`, `admin_pin`). The store holds
/// nothing but the secure-store handle: every load reads both stores again.
///
/// The operations run on their own copy of that handle, so a started operation does not
/// depend on the SettingsStore object outliving it.
class SettingsStore
{
public:
    /// The initial administrator PIN of an installation that does not set its own.
    static constexpr char kDefaultInitialAdminPin[] = "9157";

    explicit SettingsStore(std::shared_ptr<SecureStore> secureStore);

    /// The PIN that applies while none was stored (or it cannot be read): the installation's
    /// value under `initial_admin_pin` in the preferences store when it is set there,
    /// otherwise kDefaultInitialAdminPin.
    static QString initialAdminPin();

    /// The stored record with its secrets. Unreadable stored settings give the defaults
    /// record; missing or unreadable secrets give "".
    QCoro::Task<TerminalSettings> load() const;
    /// The stored record without its secrets; at once, from the preferences store only.
    static TerminalSettings loadPlain();
    /// `plain` with the three secrets read from the secure store, all three at once.
    QCoro::Task<TerminalSettings> withSecrets(TerminalSettings plain) const;
    /// Writes the plain settings, then `service_password`, `api_password` and `api_key`, in
    /// this order, each finished before the next. Throws PreferencesError when the
    /// preferences store cannot keep the entry and SecureStoreError when a secret cannot be
    /// written; what came before the failing entry is written by then.
    QCoro::Task<void> save(TerminalSettings settings) const;

    /// The stored PIN, or initialAdminPin() when none can be read.
    QCoro::Task<QString> loadAdminPin() const;
    /// Throws SecureStoreError when the PIN cannot be written.
    QCoro::Task<void> saveAdminPin(QString pin) const;
    QCoro::Task<bool> isAdminPinDefault() const;

private:
    static QCoro::Task<TerminalSettings> _withSecrets(
        std::shared_ptr<SecureStore> secure, TerminalSettings plain);
    static QCoro::Task<void> _save(std::shared_ptr<SecureStore> secure, TerminalSettings settings);
    static QCoro::Task<QString> _loadAdminPin(std::shared_ptr<SecureStore> secure);
    static QCoro::Task<bool> _isAdminPinDefault(std::shared_ptr<SecureStore> secure);
    /// None for a missing entry and, after a debug line, for a store that cannot be read.
    static QCoro::Task<std::optional<QString>> _readSecure(
        std::shared_ptr<SecureStore> secure, QString key);
    /// Prints a debug line and passes the failure on when the entry cannot be written.
    static QCoro::Task<void> _writeSecure(
        std::shared_ptr<SecureStore> secure, QString key, QString value);

    std::shared_ptr<SecureStore> _secure;
};
