#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QNetworkReply;

/// Every HTTP exchange that one server client starts, with its start and end, so that a
/// benchmark can tell how many round trips lie one after another on its path: an exchange
/// that starts only after another has ended depends on it, one that starts while the
/// other is still under way does not.
class RoundTripLog : public QObject
{
public:
    /// Watches the replies that `client` adopts (the server client keeps each as a child).
    explicit RoundTripLog(QObject *client);
    ~RoundTripLog() override;

    /// Forgets the exchanges seen so far; the next ones count from here.
    void clear();
    /// The exchanges started since clear().
    int requests() const { return int(_exchanges.size()); }
    /// The longest chain of exchanges among those that ended so far, each started after the
    /// previous one had ended.
    int roundTrips() const;
    /// The largest number of exchanges under way at the same moment.
    int mostInFlight() const { return _mostInFlight; }
    /// One line per exchange: start and end in ms since clear(), its chain depth and its
    /// path.
    QString describe() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Exchange
    {
        QString what;
        qint64 startedNs = 0;
        qint64 endedNs = -1;
    };

    void _started(QNetworkReply *reply);
    /// The chain length ending in exchange `index`, counting itself.
    int _depth(qsizetype index) const;

    QObject *_client;
    QElapsedTimer _clock;
    QList<Exchange> _exchanges;
    int _epoch = 0;
    int _inFlight = 0;
    int _mostInFlight = 0;
};
