/*
 * Sets up a terminal from outside its screen by importing an export file or storing a single
 * secret. Both paths write through SettingsController::save() or changeAdminPin(). Failures come
 * back as German reason texts in the optional result and are never thrown, and an empty result
 * means success.
 */
#include "config/settings_provisioning.h"

#include "config/settings_controller.h"
#include "config/settings_transfer.h"

#include <QFile>

QStringList SettingsProvisioning::secretNames()
{
    return { QStringLiteral("service_password"), QStringLiteral("api_password"),
        QStringLiteral("api_key"), QStringLiteral("admin_pin") };
}

QCoro::Task<std::optional<QString>> SettingsProvisioning::importFile(
    SettingsController &controller, QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The reason carries the path and the device's own error text.
        co_return QStringLiteral("Datei nicht lesbar: %1 (%2)").arg(path, file.errorString());
    }
    // Anything this large is no export of a terminal; it is not read into memory.
    const auto imported = file.size() > SettingsTransfer::maximumFileBytes
        ? std::nullopt
        : SettingsTransfer::tryImport(QString::fromUtf8(file.readAll()), controller.current());
    // A file over the size limit and a text that tryImport rejects both end up here, with the same
    // reason.
    if (!imported) {
        co_return QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals.");
    }
    try {
        // Any exception of the save becomes a reason; the controller has already made the new
        // record current by then, even when storing it fails.
        co_await controller.save(*imported);
    } catch (const std::exception &error) {
        co_return QStringLiteral("Einstellungen nicht gespeichert: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

std::optional<QString> SettingsProvisioning::unknownSecret(const QString &name)
{
    // The lookup is exact and case-sensitive, so "Admin_Pin" is refused.
    if (secretNames().contains(name))
        return std::nullopt;
    return QStringLiteral("Unbekanntes Geheimnis \"%1\"; möglich sind: %2")
        .arg(name, secretNames().join(QStringLiteral(", ")));
}

QCoro::Task<std::optional<QString>> SettingsProvisioning::setSecret(
    SettingsController &controller, QString name, QString value)
{
    if (const std::optional<QString> unknown = unknownSecret(name))
        co_return unknown;
    // This check comes after the name check, so an unknown name is reported first even with an
    // empty value.
    if (value.isEmpty())
        co_return QStringLiteral("Kein Wert auf der Standardeingabe — nichts gespeichert.");
    // A snapshot of the record before the write; the save below differs from it in one secret
    // only, so every other field is written back unchanged.
    const TerminalSettings current = controller.current();
    try {
        // The PIN is not part of the settings record and goes to the secure store directly; each
        // of the other names goes through a full save(), which rewrites the plain settings and all
        // three secrets.
        if (name == QStringLiteral("admin_pin")) {
            co_await controller.changeAdminPin(value);
        } else if (name == QStringLiteral("service_password")) {
            co_await controller.save(current.withServicePassword(value));
        } else if (name == QStringLiteral("api_password")) {
            co_await controller.save(current.withApiPassword(value));
        } else {
            // Only api_key can reach this branch, since unknownSecret() has refused every other
            // name.
            co_await controller.save(current.withApiKey(value));
        }
    } catch (const std::exception &error) {
        co_return QStringLiteral("Geheimnis nicht gespeichert: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}
