#pragma once

#include "services/photo_cache.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class PendingPhoto;
class QvApiClient;

/// The employees' photos from the server (`UserGetPhoto`), kept in memory for the life of
/// the service and on disk by the photo cache. An employee without a photo is asked for
/// once; a failed load is not remembered, so the next identification tries again.
/// Concurrent requests for one employee share one load. The client and the cache must
/// outlive the service, and the service the loads started on it.
class EmployeePhotoService
{
public:
    EmployeePhotoService(QvApiClient &client, const PhotoCache &cache);
    ~EmployeePhotoService();

    /// The photo bytes, none when the employee has none or the load failed; never fails.
    QCoro::Task<std::optional<QByteArray>> employeePhoto(QString userNr);

private:
    QCoro::Task<std::optional<QByteArray>> _load(QString userNr, QString key);
    QCoro::Task<std::optional<QByteArray>> _fetch(QString userNr, QString key);

    QvApiClient &_client;
    const PhotoCache &_cache;
    /// None for an employee the server has no photo of.
    QHash<QString, std::optional<QByteArray>> _photos;
    QHash<QString, std::shared_ptr<PendingPhoto>> _loading;
};
