#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class SettingsController;

/// Setting up a terminal without its screen, for administrators who prepare many terminals:
/// taking over an export file and storing one secret. Both write through the controller, so
/// they store exactly what the settings page would.
class SettingsProvisioning
{
public:
    /// The names of the secrets, as the secure store keys them.
    static QStringList secretNames();

    /// Takes over the plain settings of an export file and keeps the secrets already stored.
    /// Yields the German reason when the file cannot be read, is not an export of this
    /// terminal or cannot be stored; none on success.
    static QCoro::Task<std::optional<QString>> importFile(
        SettingsController &controller, QString path);

    /// Why `name` cannot be set: none for one of `secretNames`. Asked before the value is read.
    static std::optional<QString> unknownSecret(const QString &name);

    /// Stores one secret (`secretNames`); an empty value is refused, since it would silently
    /// wipe a working password. Yields the reason of a failure, none on success.
    static QCoro::Task<std::optional<QString>> setSecret(
        SettingsController &controller, QString name, QString value);
};
