/*
 * Stores one photo result; result() returns it at once when already settled, because a caller
 * arriving after settle() would never see the settled() signal.
 */
#include "services/pending_photo.h"

#include <QCoroSignal>

void PendingPhoto::settle(std::optional<QByteArray> photo)
{
    _photo = std::move(photo);
    _settled = true;
    Q_EMIT settled();
}

QCoro::Task<std::optional<QByteArray>> PendingPhoto::result()
{
    if (!_settled)
        co_await qCoro(this, &PendingPhoto::settled);
    co_return _photo;
}
