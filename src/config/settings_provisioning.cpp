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
        co_return QStringLiteral("Datei nicht lesbar: %1 (%2)").arg(path, file.errorString());
    }
    const auto imported
        = SettingsTransfer::tryImport(QString::fromUtf8(file.readAll()), controller.current());
    if (!imported) {
        co_return QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals.");
    }
    try {
        co_await controller.save(*imported);
    } catch (const std::exception &error) {
        co_return QStringLiteral("Einstellungen nicht gespeichert: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SettingsProvisioning::setSecret(
    SettingsController &controller, QString name, QString value)
{
    const TerminalSettings current = controller.current();
    try {
        if (name == QStringLiteral("admin_pin")) {
            co_await controller.changeAdminPin(value);
        } else if (name == QStringLiteral("service_password")) {
            co_await controller.save(current.withServicePassword(value));
        } else if (name == QStringLiteral("api_password")) {
            co_await controller.save(current.withApiPassword(value));
        } else if (name == QStringLiteral("api_key")) {
            co_await controller.save(current.withApiKey(value));
        } else {
            co_return QStringLiteral("Unbekanntes Geheimnis \"%1\"; möglich sind: %2")
                .arg(name, secretNames().join(QStringLiteral(", ")));
        }
    } catch (const std::exception &error) {
        co_return QStringLiteral("Geheimnis nicht gespeichert: %1")
            .arg(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}
