/*
 * Builds the single settings controller on a SettingsStore, either fully through load() or in two
 * steps, loadWithoutSecrets() then loadSecrets(), so a window can appear before the secure store
 * answers. save() replaces the in-memory record before it awaits the store and emits changed()
 * only afterwards. The PIN calls pass straight through to the store. The QPointer guards keep a
 * coroutine from touching the object when it is destroyed during a wait.
 */
#include "config/settings_controller.h"

#include "config/keychain_secure_store.h"

#include <QPointer>

SettingsController::SettingsController(
    SettingsStore store, TerminalSettings current, QObject *parent)
    : QObject(parent)
    , _store(std::move(store))
    , _current(std::move(current))
{ }

QCoro::Task<std::unique_ptr<SettingsController>> SettingsController::load()
{
    return load(std::make_shared<KeychainSecureStore>());
}

QCoro::Task<std::unique_ptr<SettingsController>> SettingsController::load(
    std::shared_ptr<SecureStore> secureStore)
{
    std::unique_ptr<SettingsController> controller = loadWithoutSecrets(std::move(secureStore));
    // The secrets are awaited before the controller is handed out, so callers of load() always see
    // hasSecrets() true.
    co_await controller->loadSecrets();
    co_return controller;
}

std::unique_ptr<SettingsController> SettingsController::loadWithoutSecrets(
    std::shared_ptr<SecureStore> secureStore)
{
    auto controller = std::make_unique<SettingsController>(
        SettingsStore(std::move(secureStore)), SettingsStore::loadPlain());
    // Cleared here because the field starts true, so a controller built directly counts as
    // complete.
    controller->_hasSecrets = false;
    return controller;
}

QCoro::Task<void> SettingsController::loadSecrets()
{
    const QPointer<SettingsController> self(this);
    TerminalSettings completed = co_await _store.withSecrets(_current);
    // Nothing of the record is touched after the wait unless the object still exists.
    if (!self)
        co_return;
    _current = std::move(completed);
    _hasSecrets = true;
    Q_EMIT secretsLoaded();
}

QCoro::Task<void> SettingsController::save(TerminalSettings settings)
{
    // Compared before _current is replaced, so the flag describes this save against the previous
    // record; it is set even when the write below then fails.
    _connectionChanged = settings.connectionDiffersFrom(_current);
    _current = settings;
    // The store works on its own copy of the secure-store handle; only the notification
    // needs this object after the wait.
    const QPointer<SettingsController> self(this);
    co_await _store.save(std::move(settings));
    if (self)
        Q_EMIT self->changed();
}

QCoro::Task<QString> SettingsController::adminPin() const
{
    // The returned task runs on the store's own copy of the handle, not on this object.
    return _store.loadAdminPin();
}

QCoro::Task<bool> SettingsController::isAdminPinDefault() const
{
    return _store.isAdminPinDefault();
}

QCoro::Task<void> SettingsController::changeAdminPin(QString pin) const
{
    return _store.saveAdminPin(std::move(pin));
}
