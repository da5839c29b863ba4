#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>

#include <optional>

/// A photo load under way. Every request for the same employee while it runs waits for
/// this one instead of asking the server again; the load settles it once.
class PendingPhoto : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void settle(std::optional<QByteArray> photo);

    /// The photo, or none; waits while the load runs. The caller keeps this object alive
    /// until the task completes.
    QCoro::Task<std::optional<QByteArray>> result();

Q_SIGNALS:
    void settled();

private:
    bool _settled = false;
    std::optional<QByteArray> _photo;
};
