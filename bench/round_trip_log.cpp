/*
 * Records each QNetworkReply that becomes a child of the watched client, stamping its start on a
 * clock that clear() restarts and its end when the reply finishes; roundTrips() and describe()
 * derive chain depths from those stamps. _epoch ties each finish handler to the list it was added
 * to, so clear() can drop entries while replies still run.
 */
#include "round_trip_log.h"

#include <QChildEvent>
#include <QNetworkReply>

#include <algorithm>

RoundTripLog::RoundTripLog(QObject *client)
    : _client(client)
{
    _clock.start();
    _client->installEventFilter(this);
}

RoundTripLog::~RoundTripLog()
{
    _client->removeEventFilter(this);
}

void RoundTripLog::clear()
{
    _exchanges.clear();
    ++_epoch;
    // Replies still running at clear stay counted in flight, so the maximum starts from them.
    _mostInFlight = _inFlight;
    _clock.restart();
}

int RoundTripLog::roundTrips() const
{
    int longest = 0;
    for (qsizetype index = 0; index < _exchanges.size(); ++index) {
        if (_exchanges[index].endedNs >= 0)
            longest = std::max(longest, _depth(index));
    }
    return longest;
}

int RoundTripLog::_depth(qsizetype index) const
{
    int before = 0;
    for (qsizetype earlier = 0; earlier < index; ++earlier) {
        const Exchange &other = _exchanges[earlier];
        // Only an exchange that ended at or before this one started is a predecessor. E.g. A 0–5
        // ms, B 6–9 ms, C 2–8 ms: B has depth 2, C depth 1.
        if (other.endedNs >= 0 && other.endedNs <= _exchanges[index].startedNs)
            before = std::max(before, _depth(earlier));
    }
    return before + 1;
}

QString RoundTripLog::describe() const
{
    QString lines;
    for (qsizetype index = 0; index < _exchanges.size(); ++index) {
        const Exchange &exchange = _exchanges[index];
        lines += QStringLiteral("  %1 … %2 ms  [%3]  %4\n")
                     .arg(double(exchange.startedNs) / 1e6, 6, 'f', 1)
                     .arg(exchange.endedNs < 0
                             ? QStringLiteral("offen")
                             : QString::number(double(exchange.endedNs) / 1e6, 'f', 1),
                         6)
                     .arg(exchange.endedNs < 0 ? 0 : _depth(index))
                     .arg(exchange.what);
    }
    return lines;
}

bool RoundTripLog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _client && event->type() == QEvent::ChildAdded) {
        if (auto *reply = qobject_cast<QNetworkReply *>(static_cast<QChildEvent *>(event)->child()))
            _started(reply);
    }
    return false;
}

void RoundTripLog::_started(QNetworkReply *reply)
{
    const qsizetype index = _exchanges.size();
    _exchanges.append(Exchange{ reply->url().path(), _clock.nsecsElapsed(), -1 });
    _mostInFlight = std::max(_mostInFlight, ++_inFlight);
    // The log may have been cleared before the reply ends; then its end counts for nothing.
    connect(reply, &QNetworkReply::finished, this, [this, index, epoch = _epoch] {
        // Decremented whatever the epoch, since the reply was counted when it started.
        --_inFlight;
        if (epoch == _epoch)
            _exchanges[index].endedNs = _clock.nsecsElapsed();
    });
}
