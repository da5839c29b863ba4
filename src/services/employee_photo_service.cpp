/*
 * Serves an employee's photo bytes through three levels: the in-memory hash, a load already under
 * way for the same key, and a new load. A new load reads the disk cache first and asks the server
 * otherwise. _load registers a shared pending entry so that later callers await it, and settles
 * that entry with the result when the fetch ends. Found photos and confirmed absences stay in
 * memory; failed requests and invalid Base64 only log a warning.
 */
#include "services/employee_photo_service.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "config/ordered_json_object.h"
#include "services/pending_photo.h"

namespace {

/// Built outside the coroutines: GCC cannot keep an initializer list of literal keys
/// across a suspension.
OrderedJsonObject photoParams(const QString &userNr)
{
    return { { QStringLiteral("user_nr"), userNr }, { QStringLiteral("thumbnail"), false } };
}

} // namespace

EmployeePhotoService::EmployeePhotoService(QvApiClient &client, const PhotoCache &cache)
    : _client(client)
    , _cache(cache)
{ }

EmployeePhotoService::~EmployeePhotoService() = default;

QCoro::Task<std::optional<QByteArray>> EmployeePhotoService::employeePhoto(QString userNr)
{
    // An empty user number never reaches the server.
    if (userNr.isEmpty())
        co_return std::nullopt;
    // The key carries the thumbnail flag sent with the request, which is false here.
    const QString key = userNr + QStringLiteral("|false");
    const auto known = _photos.constFind(key);
    if (known != _photos.cend())
        co_return *known;
    // A second caller for the same key awaits the first load instead of starting another.
    if (const std::shared_ptr<PendingPhoto> pending = _loading.value(key))
        co_return co_await pending->result();
    co_return co_await _load(userNr, key);
}

QCoro::Task<std::optional<QByteArray>> EmployeePhotoService::_load(QString userNr, QString key)
{
    const auto pending = std::make_shared<PendingPhoto>();
    _loading.insert(key, pending);
    const std::optional<QByteArray> photo = co_await _fetch(userNr, key);
    // The entry is removed before settling, so a caller arriving afterwards finds the result in
    // _photos or, after a failure, starts a new load.
    _loading.remove(key);
    pending->settle(photo);
    co_return photo;
}

QCoro::Task<std::optional<QByteArray>> EmployeePhotoService::_fetch(QString userNr, QString key)
{
    // A disk hit goes into memory but is not written back to disk.
    if (std::optional<QByteArray> cached = _cache.read(userNr)) {
        _photos.insert(key, cached);
        co_return cached;
    }
    QJsonValue answer;
    try {
        answer = co_await _client.rpc(QStringLiteral("UserGetPhoto"), photoParams(userNr));
    } catch (const QvException &error) {
        qWarning().noquote() << QStringLiteral("Foto nicht ladbar: %1").arg(error.text());
        // A failed request returns without an entry in _photos, so the next call asks the server
        // again.
        co_return std::nullopt;
    }
    const QString text = answer.isString() ? answer.toString().trimmed() : QString();
    if (!text.isEmpty()) {
        // AbortOnBase64DecodingErrors makes invalid input fail instead of decoding part of it.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            qWarning().noquote() << QStringLiteral("Foto nicht ladbar: Base64 ungültig");
            co_return std::nullopt;
        }
        const QByteArray &photo = decoded.decoded;
        if (!photo.isEmpty()) {
            _photos.insert(key, photo);
            _cache.write(userNr, photo);
            co_return photo;
        }
    }
    // A non-string, blank or empty-decoding answer is remembered as no photo, so that employee is
    // not asked for again.
    _photos.insert(key, std::nullopt);
    co_return std::nullopt;
}
