/*
 * Tests StateFile: a CompanyState saved by one backend and loaded into another backend built from
 * the same demo data must match the original. The restart may happen at a different clock time.
 * Two states are compared by the bytes StateFile writes for them. Files that cannot be read must
 * make `load` fail with an error starting with the file path and leave the state unchanged. A file
 * never written must also fail with an error.
 */
#include "company/company_backend.h"
#include "company/state_file.h"
#include "manual_clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(QDate day, QTime time)
{
    return QDateTime(day, time, berlin);
}

} // namespace

/// The bookings of one run of the stand-in come back in the next one, whatever day that is.
class TestSimStateFile : public QObject
{
    Q_OBJECT

private:
    // Builds a fresh backend from the demo data with the given clock; returns null and logs the
    // error if that fails.
    std::unique_ptr<CompanyBackend> load(ManualClock &clock)
    {
        QString error;
        auto backend
            = CompanyBackend::fromFile(QStringLiteral(QVSIM_DEMO_DATA), clock.clock(), &error);
        if (!backend)
            qWarning().noquote() << error;
        return backend;
    }

    /// Everything the file holds of a state, for comparing two states as a whole.
    QByteArray saved(const CompanyState &state)
    {
        const QString path = _dir.filePath(QStringLiteral("vergleich.json"));
        QString error;
        if (!StateFile(path).save(state, &error))
            qWarning().noquote() << error;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One temporary directory for the whole test object, shared by every test function and data
    // row.
    QTemporaryDir _dir;

private Q_SLOTS:
    void bookingsSurviveARestart_data()
    {
        QTest::addColumn<QDateTime>("restartAt");
        QTest::addColumn<bool>("stillPresent");
        // Rows: a restart at 8:30 the same day keeps the user present. A week later the open pair
        // from the 12th no longer counts as presence.
        QTest::newRow("same morning") << berlinTime(QDate(2025, 3, 12), QTime(8, 30)) << true;
        QTest::newRow("a week later") << berlinTime(QDate(2025, 3, 19), QTime(9, 0)) << false;
    }

    void bookingsSurviveARestart()
    {
        QFETCH(QDateTime, restartAt);
        QFETCH(bool, stillPresent);
        QVERIFY(_dir.isValid());

        const QDateTime now = berlinTime(QDate(2025, 3, 12), QTime(8, 0));
        ManualClock firstClock(now);
        const auto first = load(firstClock);
        QVERIFY(first);
        CompanyState &state = first->state();
        // Personnel number 4711 must exist in the demo data.
        const QString anna = state.company().accountByPersnr(4711)->userNr;
        StampBook::Punch punch;
        punch.userNr = anna;
        punch.at = berlinTime(QDate(2025, 3, 12), QTime(7, 58, 12));
        // The state gets three kinds of content: an open stamp pair, day totals from
        // `recalculate`, and a confirmed February 2025.
        state.stamps().punchIn(punch, false, now);
        state.recalculate(anna, now.date());
        state.months().confirm(anna, 2025, 2, now);

        const QString path = _dir.filePath(QStringLiteral("buchungen.json"));
        QString error;
        QVERIFY2(StateFile(path).save(state, &error), qPrintable(error));

        ManualClock secondClock(restartAt);
        const auto second = load(secondClock);
        QVERIFY(second);
        // Loads into the second backend, whose clock reads the restart time rather than the save
        // time.
        QVERIFY2(StateFile(path).load(second->state(), &error), qPrintable(error));
        const CompanyState &restored = second->state();

        // Byte equality of the two saved forms compares the whole state, not just the fields
        // checked below.
        QCOMPARE(saved(restored), saved(state));
        const QList<StampPair> pairs = restored.stamps().pairsOn(anna, now.date());
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.first().from, punch.at);
        // The pair must keep the Berlin zone, not only the same instant.
        QCOMPARE(pairs.first().from.timeZone(), berlin);
        QVERIFY(pairs.first().isOpen());
        QCOMPARE(restored.stamps().presence(anna, restartAt) == StampBook::Presence::present,
            stillPresent);
        QVERIFY(restored.totals().has(anna, now.date()));
        QCOMPARE(restored.months().of(anna, 2025, 2)->state, int(MonthRequest::confirmed));
    }

    void unreadableFileLeavesTheStateAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rows: truncated JSON, a different format tag, an unknown version 2, missing lists (only
        // `pairs`), a pair without `from`, and a `from` that is no time.
        QTest::newRow("no JSON") << QByteArray("{\"format\":");
        QTest::newRow("another file") << QByteArray("{\"format\":\"qvdazevodiro-einstellungen\"}");
        QTest::newRow("later version")
            << QByteArray("{\"format\":\"qvsim-buchungen\",\"version\":2,\"pairs\":[],"
                          "\"absences\":[],\"vacations\":[],\"months\":[]}");
        QTest::newRow("list missing")
            << QByteArray("{\"format\":\"qvsim-buchungen\",\"version\":1,\"pairs\":[]}");
        QTest::newRow("pair without start")
            << QByteArray("{\"format\":\"qvsim-buchungen\",\"version\":1,\"pairs\":[{"
                          "\"pairNr\":\"{A}\",\"comesNr\":\"{B}\",\"userNr\":\"{C}\"}],"
                          "\"absences\":[],\"vacations\":[],\"months\":[]}");
        QTest::newRow("time that is none")
            << QByteArray("{\"format\":\"qvsim-buchungen\",\"version\":1,\"pairs\":[{"
                          "\"pairNr\":\"{A}\",\"comesNr\":\"{B}\",\"userNr\":\"{C}\","
                          "\"from\":\"gestern\"}],"
                          "\"absences\":[],\"vacations\":[],\"months\":[]}");
    }

    void unreadableFileLeavesTheStateAlone()
    {
        QFETCH(QByteArray, content);
        QVERIFY(_dir.isValid());
        const QString path = _dir.filePath(QStringLiteral("kaputt.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();

        ManualClock clock(berlinTime(QDate(2025, 3, 12), QTime(8, 0)));
        const auto backend = load(clock);
        QVERIFY(backend);
        // Snapshot taken before the failed load, to show afterwards that nothing was applied in
        // part.
        const QByteArray before = saved(backend->state());
        QString error;
        QVERIFY(!StateFile(path).load(backend->state(), &error));
        QVERIFY2(error.startsWith(path), qPrintable(error));
        QCOMPARE(saved(backend->state()), before);
    }

    void missingFileIsNoState()
    {
        QVERIFY(_dir.isValid());
        const StateFile file(_dir.filePath(QStringLiteral("nie-geschrieben.json")));
        // The file was never written, so `load` must fail with an error.
        QVERIFY(!file.exists());
        ManualClock clock(berlinTime(QDate(2025, 3, 12), QTime(8, 0)));
        const auto backend = load(clock);
        QVERIFY(backend);
        QString error;
        QVERIFY(!file.load(backend->state(), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimStateFile)
#include "tst_sim_state_file.moc"
