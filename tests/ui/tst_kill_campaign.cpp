// Kills the terminal with SIGKILL at random moments while it books, while it queues with the
// server gone and while it sends its queue, restarting it on the same profile each time.
// Afterwards every booking that the screen showed as booked or "vorgemerkt" must be on the
// server exactly once. The moments come from a seed that is printed; QV_KILL_SEED replays one.

#include "config/json_text.h"
#include "platform/app_paths.h"
#include "punch_test_support.h"
#include "services/pending_punch_store.h"
#include "test_profile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <time.h>
#include <utility>

namespace {

constexpr int kKills = 20;
// The terminal refuses a leave within a minute of the last stamp, so an employee is booked
// again only after this long.
constexpr qint64 kRebookSeconds = 62;

/// A booking as the screen showed it, with the seconds that enclose its tap.
struct Shown
{
    QString userNr;
    QString kind;
    qint64 from = 0;
    qint64 till = 0;
};

/// The terminal screen in a process of its own, commanded line by line.
class Terminal
{
public:
    Terminal(QString profile, QString baseUrl)
        : _profile(std::move(profile))
        , _baseUrl(std::move(baseUrl))
    {
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.setStandardErrorFile(
            QDir(_profile).filePath(QStringLiteral("child.err")), QIODevice::Append);
        QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process, [this] {
            while (_process.canReadLine())
                _lines.append(QString::fromUtf8(_process.readLine()).trimmed());
        });
    }
    ~Terminal() { kill(); }

    bool start()
    {
        _lines.clear();
        _process.start(QStringLiteral(QV_BOOKING_CHILD), { _profile, _baseUrl });
        return _process.waitForStarted() && next(QStringLiteral("ready"), 60000).has_value();
    }
    bool running() const { return _process.state() != QProcess::NotRunning; }
    void send(const QByteArray &command) { _process.write(command + '\n'); }
    void kill()
    {
        if (!running())
            return;
        _process.kill();
        _process.waitForFinished(10000);
    }
    /// Kills the process `delayMs` from now, handling the server meanwhile.
    void killAfter(int delayMs)
    {
        QTest::qWait(delayMs);
        kill();
        // Lines that were written before the kill still count.
        while (_process.canReadLine())
            _lines.append(QString::fromUtf8(_process.readLine()).trimmed());
    }

    /// Takes the lines up to the first that starts with one of `prefixes` and returns it;
    /// none when the process ends or the time runs out first.
    std::optional<QString> next(const QStringList &prefixes, int timeoutMs = 30000)
    {
        std::optional<QString> found;
        // Whether it came or not, `found` says.
        (void)QTest::qWaitFor(
            [&] {
                found = _take(prefixes);
                return found.has_value() || !running();
            },
            timeoutMs);
        return found ? found : _take(prefixes);
    }
    std::optional<QString> next(const QString &prefix, int timeoutMs = 30000)
    {
        return next(QStringList{ prefix }, timeoutMs);
    }
    /// Every line not yet taken, and forgets them.
    QStringList drain() { return std::exchange(_lines, {}); }

private:
    std::optional<QString> _take(const QStringList &prefixes)
    {
        while (!_lines.isEmpty()) {
            const QString line = _lines.takeFirst();
            for (const QString &prefix : prefixes) {
                if (line.startsWith(prefix))
                    return line;
            }
        }
        return std::nullopt;
    }

    QString _profile;
    QString _baseUrl;
    QProcess _process;
    QStringList _lines;
};

} // namespace

class TestKillCampaign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyShownBookingIsOnTheServerOnce();

private:
    void _serverUp();
    void _serverDown() { _server.reset(); }
    /// Waits for the terminal to start sending its queue and kills it a random moment later.
    void _killWhileSending();
    /// The staff number booked longest ago, once it may be booked again; "" while none may.
    QString _nextEmployee();
    QString _waitForEmployee();
    /// Identifies an employee; false when the screen refused.
    bool _identify(const QString &number);
    /// Taps the booking and notes what the screen showed, if it showed anything.
    void _tap(int killAfterMs = -1);
    void _note(const QStringList &lines);
    /// Whether the stored queue can be read, entry by entry; the reason when it cannot.
    std::optional<QString> _unreadableQueue() const;
    qsizetype _stored() const;
    int _onServer(const Shown &shown) const;
    /// Prints the terminal's own log, which tells what became of each booking.
    void _printTerminalLog() const;
    /// Prints the server's stamp pairs of today for one employee.
    void _printPairs(const QString &userNr) const;

    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    quint16 _port = 0;
    std::unique_ptr<Terminal> _terminal;
    QString _current;
    /// Employees with a booking that may wait in the queue: the status the server shows them
    /// in is not the one the queue will leave, so they wait until it is sent.
    QSet<QString> _queued;
    QStringList _numbers;
    QHash<QString, qint64> _lastBooked;
    QHash<QString, QString> _userNrs;
    QList<Shown> _shown;
    QRandomGenerator _random;
};

void TestKillCampaign::initTestCase()
{
    // Terminal and stand-in agree on the wall clock of the company.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    _profile = std::make_unique<TestProfile>();
    QString error;
    _company = PunchTestSupport::demoCompany(Clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    // The server drops a pair that is closed within a minute. A generated break that ends
    // just before a queued leave would take that leave with it and count as lost here.
    _company->state().stamps().setMinimumPair(std::chrono::seconds(0));
    _numbers = { QStringLiteral("4711") };
    for (int number = 1001; number <= 1024; ++number)
        _numbers.append(QString::number(number));

    quint32 seed = QRandomGenerator::global()->generate();
    if (qEnvironmentVariableIsSet("QV_KILL_SEED"))
        seed = qEnvironmentVariable("QV_KILL_SEED").toUInt();
    qInfo("Kill-Seed: %u (QV_KILL_SEED=%u wiederholt den Lauf)", seed, seed);
    _random.seed(seed);
}

void TestKillCampaign::_serverUp()
{
    if (_server)
        return;
    _server = std::make_unique<SimHttpServer>(_company.get());
    _server->setRecording(false);
    _port = _server->listen(_port);
    QVERIFY(_port != 0);
}

QString TestKillCampaign::_nextEmployee()
{
    if (!_queued.isEmpty() && _stored() == 0)
        _queued.clear();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QString chosen;
    for (const QString &number : std::as_const(_numbers)) {
        if (_queued.contains(number))
            continue;
        const qint64 last = _lastBooked.value(number, 0);
        if (now - last >= kRebookSeconds && (chosen.isEmpty() || last < _lastBooked.value(chosen)))
            chosen = number;
    }
    return chosen;
}

QString TestKillCampaign::_waitForEmployee()
{
    QString number;
    // A minute and a bit frees the employee booked longest ago; "" only if none ever is.
    (void)QTest::qWaitFor([&] { return !(number = _nextEmployee()).isEmpty(); }, 70000);
    return number;
}

bool TestKillCampaign::_identify(const QString &number)
{
    _terminal->send("identify " + number.toUtf8());
    const std::optional<QString> line
        = _terminal->next({ QStringLiteral("identified"), QStringLiteral("error") });
    if (!line || !line->startsWith(QLatin1String("identified")))
        return false;
    _userNrs.insert(number, line->section(QLatin1Char(' '), 2, 2));
    _lastBooked.insert(number, QDateTime::currentSecsSinceEpoch());
    _current = number;
    return true;
}

void TestKillCampaign::_tap(int killAfterMs)
{
    _lastBooked.insert(_current, QDateTime::currentSecsSinceEpoch());
    _terminal->send("tap");
    if (killAfterMs >= 0) {
        _terminal->killAfter(killAfterMs);
        _note(_terminal->drain());
        return;
    }
    const std::optional<QString> line
        = _terminal->next({ QStringLiteral("shown"), QStringLiteral("error") });
    if (line)
        _note({ *line });
}

void TestKillCampaign::_note(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() < 5 || words[0] != QLatin1String("shown"))
            continue;
        _shown.append(
            { _userNrs.value(words[1]), words[2], words[3].toLongLong(), words[4].toLongLong() });
    }
}

std::optional<QString> TestKillCampaign::_unreadableQueue() const
{
    QSettings preferences(
        _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    if (preferences.status() != QSettings::NoError)
        return QStringLiteral("Einstellungsdatei nicht lesbar");
    const QStringList texts = preferences.value(PendingPunchStore::key()).toStringList();
    for (const QString &text : texts) {
        QString error;
        const std::optional<QJsonValue> value = JsonText::decode(text.toUtf8(), &error);
        if (!value || !value->isObject())
            return QStringLiteral("Eintrag unlesbar: %1 %2").arg(text, error);
    }
    return std::nullopt;
}

qsizetype TestKillCampaign::_stored() const
{
    QSettings preferences(
        _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    QFile journal(QDir(_profile->path()).filePath(QStringLiteral("pending_punches.done")));
    const qsizetype done = journal.open(QIODevice::ReadOnly) ? journal.readAll().count('\n') : 0;
    return preferences.value(PendingPunchStore::key()).toStringList().size() - done;
}

int TestKillCampaign::_onServer(const Shown &shown) const
{
    const auto within = [&shown](const QDateTime &at) {
        return at.isValid() && at.toSecsSinceEpoch() >= shown.from
            && at.toSecsSinceEpoch() <= shown.till;
    };
    int stamps = 0;
    for (const StampPair &pair : _company->state().stamps().pairsOf(shown.userNr))
        stamps += (within(pair.from) ? 1 : 0) + (within(pair.till) ? 1 : 0);
    return stamps;
}

void TestKillCampaign::_printTerminalLog() const
{
    QDirIterator files(AppPaths::defaultLogDirectory(), { QStringLiteral("*.log") }, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            qInfo("%s:\n%s", qPrintable(file.fileName()), file.readAll().constData());
    }
}

void TestKillCampaign::_printPairs(const QString &userNr) const
{
    for (const StampPair &pair : _company->state().stamps().pairsOf(userNr)) {
        if (pair.day() == QDate::currentDate() || pair.isOpen()) {
            qInfo("  Paar %s: %s bis %s, Art %d", qPrintable(pair.pairNr),
                qPrintable(pair.from.toString(Qt::ISODate)),
                qPrintable(pair.till.toString(Qt::ISODate)), pair.mode);
        }
    }
}

void TestKillCampaign::_killWhileSending()
{
    for (;;) {
        const std::optional<QString> line = _terminal->next(QStringLiteral("queue "), 10000);
        if (!line || line->endsWith(QLatin1String(" 1")))
            break;
    }
    _terminal->killAfter(int(_random.bounded(300)));
    _note(_terminal->drain());
}

void TestKillCampaign::everyShownBookingIsOnTheServerOnce()
{
    _serverUp();
    _terminal = std::make_unique<Terminal>(_profile->path(), _server->baseUrl());
    enum Phase { booking, queueing, sending };
    int kills[3] = {};
    for (int kill = 0; kill < kKills; ++kill) {
        const Phase phase = Phase(kill % 3);
        _serverUp();
        QVERIFY(_terminal->start());
        switch (phase) {
        case booking:
            // Once a booking that is left to finish, so that the server's answer is seen too.
            if (kill == 0 && _identify(_waitForEmployee()))
                _tap();
            if (_identify(_waitForEmployee()))
                _tap(int(_random.bounded(600)));
            break;
        case queueing:
            if (_identify(_waitForEmployee())) {
                _queued.insert(_current);
                _serverDown();
                _tap(int(_random.bounded(300)));
            }
            break;
        case sending:
            // Two bookings wait; the next identification finds the server back and the
            // terminal starts sending them.
            for (int queued = 0; queued < 2; ++queued) {
                _serverUp();
                if (_identify(_waitForEmployee())) {
                    _queued.insert(_current);
                    _serverDown();
                    _tap();
                }
            }
            _serverUp();
            _terminal->send("identify " + _waitForEmployee().toUtf8());
            _killWhileSending();
            break;
        }
        _terminal->killAfter(0);
        ++kills[phase];
        const std::optional<QString> unreadable = _unreadableQueue();
        QVERIFY2(!unreadable, qPrintable(unreadable.value_or(QString())));
    }

    // The server is back for good: the terminal sends what is left.
    _serverUp();
    QVERIFY(_terminal->start());
    QTRY_VERIFY_WITH_TIMEOUT(_stored() == 0, 60000);
    _terminal->kill();

    int lost = 0;
    int duplicated = 0;
    int queuedShown = 0;
    for (const Shown &shown : std::as_const(_shown)) {
        const int stamps = _onServer(shown);
        if (stamps != 1) {
            qWarning("%s von %s zwischen %lld und %lld: %d Stempel auf dem Server",
                qPrintable(shown.kind), qPrintable(shown.userNr), shown.from, shown.till, stamps);
            _printPairs(shown.userNr);
        }
        lost += stamps == 0 ? 1 : 0;
        duplicated += stamps > 1 ? stamps - 1 : 0;
        queuedShown += shown.kind == QLatin1String("vorgemerkt") ? 1 : 0;
    }
    qInfo("Kills: %d (beim Buchen %d, beim Vormerken %d, beim Senden %d); angezeigt: %lld "
          "(davon vorgemerkt %d); verloren: %d; doppelt: %d",
        kKills, kills[booking], kills[queueing], kills[sending], _shown.size(), queuedShown, lost,
        duplicated);
    const QByteArray childErrors = [this] {
        QFile file(_profile->filePath(QStringLiteral("child.err")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY2(!childErrors.contains("Sanitizer") && !childErrors.contains("runtime error"),
        childErrors.constData());
    if (lost > 0 || duplicated > 0)
        _printTerminalLog();
    QVERIFY(queuedShown > 0);
    QVERIFY(_shown.size() > queuedShown);
    QCOMPARE(lost, 0);
    QCOMPARE(duplicated, 0);
}

QTEST_MAIN(TestKillCampaign)
#include "tst_kill_campaign.moc"
