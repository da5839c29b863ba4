/*
 * Tests PendingPunchStore, which keeps queued punches as a list of JSON texts in the profile's
 * preferences.ini, next to a PunchJournal file that names punches already sent. The tests plant
 * preferences and journal contents directly, then check what load returns, what is written back
 * and whether the journal is gone. A manual clock fixed at kNow drives the age split and the
 * default queue time of unreadable entries.
 */
#include "manual_clock.h"
#include "services/pending_punch_store.h"
#include "services/punch_journal.h"
#include "test_profile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QDateTime kNow(QDate(2026, 3, 11), QTime(8, 1));

// Punch n has stamptime minute n % 60 and n attempts, so different n give unequal punches: n = 5
// stamps at 07:05:00 with 5 attempts.
PendingPunch punch(int n, const QDateTime &queuedAt = kNow)
{
    return PendingPunch(QStringLiteral("{0A1B2C3D-0000-4000-8000-000000004711}"),
        QStringLiteral("Anna Müller (4711)"), PendingAction::come,
        QStringLiteral("2026-03-11T07:%1:00").arg(n % 60, 2, 10, QLatin1Char('0')), queuedAt, 60min,
        n);
}

} // namespace

class TestPendingPunchStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storedFormKeepsMemberOrder();
    void readingIsLenient_data();
    void readingIsLenient();
    void the201stPushesOutTheOldest();
    void splitByAge_data();
    void splitByAge();
    void journalLeavesOutFinishedPunches_data();
    void journalLeavesOutFinishedPunches();
    void writingTheListEmptiesTheJournal_data();
    void writingTheListEmptiesTheJournal();

private:
    QStringList storedTexts() const;
    void plant(const QStringList &texts) const;
    void plantJournal(const QByteArray &content) const;

    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<PendingPunchStore> _store;
};

// A fresh profile for each test, so preferences and journal start empty.
void TestPendingPunchStore::init()
{
    _profile = std::make_unique<TestProfile>();
    _clock = std::make_unique<ManualClock>(kNow);
    _store = std::make_unique<PendingPunchStore>(_clock->clock());
}

void TestPendingPunchStore::cleanup()
{
    // Released in reverse order of creation, the store first.
    _store.reset();
    _clock.reset();
    _profile.reset();
}

QStringList TestPendingPunchStore::storedTexts() const
{
    // Reads the stored list straight from the file, bypassing the store.
    const QSettings preferences(
        _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    return preferences.value(PendingPunchStore::key()).toStringList();
}

void TestPendingPunchStore::plant(const QStringList &texts) const
{
    QSettings preferences(
        _profile->filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    preferences.setValue(PendingPunchStore::key(), texts);
    // Synced so the store, which reads the same file, sees the planted list.
    preferences.sync();
    QCOMPARE(preferences.status(), QSettings::NoError);
}

void TestPendingPunchStore::plantJournal(const QByteArray &content) const
{
    QFile file(PunchJournal::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written in full or the test fails, so a journal that is cut short is only ever one a row
    // builds on purpose.
    QCOMPARE(file.write(content), content.size());
}

void TestPendingPunchStore::storedFormKeepsMemberOrder()
{
    // The quotes in the name and the milliseconds in queued_at test escaping and the time format.
    const PendingPunch pause(QStringLiteral("{AB-12}"),
        QStringLiteral("Anna \"Anni\" Müller (4711)"), PendingAction::pause,
        QStringLiteral("2026-03-11T07:05:09"), QDateTime(QDate(2026, 3, 11), QTime(7, 5, 9, 250)),
        60min, 0);
    const PendingPunch leave(QStringLiteral("{AB-12}"), QStringLiteral("x"), PendingAction::leave,
        QStringLiteral("2026-03-11T16:00:00"), kNow, 120min, 3);
    QVERIFY(_store->add(pause));
    QVERIFY(_store->add(leave));

    const QString expected = QString::fromUtf8(
        R"json({"user_nr":"{AB-12}","employee":"Anna \"Anni\" Müller (4711)","action":"pause",)json"
        R"json("stamptime":"2026-03-11T07:05:09","queued_at":"2026-03-11T07:05:09.250",)json"
        R"json("utc_offset_minutes":60,"attempts":0})json");
    // The stored text has a fixed member order, and queued_at keeps its milliseconds.
    QCOMPARE(storedTexts().at(0), expected);
    QCOMPARE(_store->load(), (QList<PendingPunch>{ pause, leave }));
    QVERIFY(_store->clear());
    QVERIFY(_store->load().isEmpty());
}

void TestPendingPunchStore::readingIsLenient_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("userNr");
    QTest::addColumn<QDateTime>("queuedAt");
    QTest::addColumn<int>("offsetMinutes");
    QTest::addColumn<int>("attempts");

    // Missing members fall back to defaults: come, an empty user, the clock's now as queue time,
    // offset 0 and 0 attempts.
    QTest::newRow("empty object") << "{}" << int(PendingAction::come) << "" << kNow << 0 << 0;
    // Members of the wrong type get the same defaults as missing ones, including a non-integer
    // attempts and a number given as a string.
    QTest::newRow("members of the wrong type")
        << R"({"user_nr":7,"action":"jump","queued_at":"gestern","utc_offset_minutes":"60","attempts":1.5})"
        << int(PendingAction::come) << "" << kNow << 0 << 0;
    // A queue time without a fraction still parses, and a negative offset stays as it is.
    QTest::newRow("leave without fraction")
        << R"({"user_nr":"{AB}","action":"leave","queued_at":"2026-03-10T09:00:00","utc_offset_minutes":-300,"attempts":2})"
        << int(PendingAction::leave) << "{AB}" << QDateTime(QDate(2026, 3, 10), QTime(9, 0)) << -300
        << 2;
}

void TestPendingPunchStore::readingIsLenient()
{
    QFETCH(QString, text);
    QFETCH(int, action);
    QFETCH(QString, userNr);
    QFETCH(QDateTime, queuedAt);
    QFETCH(int, offsetMinutes);
    QFETCH(int, attempts);
    plant({ text });

    const QList<PendingPunch> read = _store->load();
    QCOMPARE(read.size(), 1);
    QCOMPARE(int(read.at(0).action()), action);
    QCOMPARE(read.at(0).userNr(), userNr);
    // No row stores an employee, so it always reads back empty.
    QCOMPARE(read.at(0).employee(), QString());
    QCOMPARE(read.at(0).queuedAt(), queuedAt);
    QCOMPARE(read.at(0).utcOffset(), std::chrono::minutes(offsetMinutes));
    QCOMPARE(read.at(0).attempts(), attempts);
}

void TestPendingPunchStore::the201stPushesOutTheOldest()
{
    QList<PendingPunch> full;
    for (int n = 0; n < 200; ++n)
        full.append(punch(n));
    QVERIFY(_store->save(full));

    // The store holds 200 entries at most. Adding a 201st drops the oldest, punch(0), so punch(1)
    // comes first.
    QVERIFY(_store->add(punch(200)));
    const QList<PendingPunch> kept = _store->load();
    QCOMPARE(kept.size(), 200);
    QCOMPARE(kept.first(), punch(1));
    QCOMPARE(kept.last(), punch(200));
}

void TestPendingPunchStore::splitByAge_data()
{
    QTest::addColumn<QTime>("queuedYesterday");
    QTest::addColumn<bool>("expired");
    // Kept up to exactly 24 hours: 08:00 the day before is 24 h 1 min old and expires, 08:01 is 24
    // h and stays fresh.
    QTest::newRow("08:00 the day before") << QTime(8, 0) << true;
    QTest::newRow("08:01 the day before, to the second") << QTime(8, 1) << false;
    QTest::newRow("08:02 the day before") << QTime(8, 2) << false;
}

void TestPendingPunchStore::splitByAge()
{
    QFETCH(QTime, queuedYesterday);
    QFETCH(bool, expired);
    const QList<PendingPunch> punches{ punch(1, kNow.addSecs(-3600)),
        punch(2, QDateTime(kNow.date().addDays(-1), queuedYesterday)), punch(3) };

    // Split keeps the order of the input inside each part.
    const PendingPunchStore::Split split = _store->split(punches);
    if (expired) {
        QCOMPARE(split.expired, QList<PendingPunch>{ punches.at(1) });
        QCOMPARE(split.fresh, (QList<PendingPunch>{ punches.at(0), punches.at(2) }));
    } else {
        QVERIFY(split.expired.isEmpty());
        QCOMPARE(split.fresh, punches);
    }
}

void TestPendingPunchStore::journalLeavesOutFinishedPunches_data()
{
    // A journal line is a punch's JSON text followed by a newline.
    const auto line = [](int n) { return punch(n).toJsonText() + '\n'; };
    const auto text = [](int n) { return QString::fromUtf8(punch(n).toJsonText()); };
    // The same punch as an older terminal might have written it: other order, other spacing.
    const QString otherForm = QString::fromUtf8(
        QJsonDocument::fromJson(punch(0).toJsonText()).toJson(QJsonDocument::Indented));
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QList<int>>("left");

    // Each row pairs the stored list with a journal and the indices of the punches that must
    // remain.
    QTest::newRow("finished punches")
        << QStringList{ text(0), text(1), text(2) } << line(0) + line(1) << QList<int>{ 2 };
    // A half-written last line is ignored, so only punch 0 is taken out.
    QTest::newRow("last line cut off by a crash") << QStringList{ text(0), text(1),
        text(2) } << line(0) + line(1).left(30) << QList<int>{ 1, 2 };
    QTest::newRow("punch no longer stored")
        << QStringList{ text(1), text(2) } << line(0) << QList<int>{ 1, 2 };
    // Each journal line removes at most one matching punch, even when the list holds duplicates.
    QTest::newRow("one line takes out one of two equal punches")
        << QStringList{ text(0), text(0), text(1) } << line(0) << QList<int>{ 0, 1 };
    QTest::newRow("lines that are no punch")
        << QStringList{ text(0), text(1) } << QByteArray("kein JSON\n\n{}\n") << QList<int>{ 0, 1 };
    // Matching goes by content, not by text, so a differently laid-out entry is still found.
    QTest::newRow("stored in another form")
        << QStringList{ otherForm, text(1) } << line(0) << QList<int>{ 1 };
}

void TestPendingPunchStore::journalLeavesOutFinishedPunches()
{
    QFETCH(QStringList, stored);
    QFETCH(QByteArray, journal);
    QFETCH(QList<int>, left);
    plant(stored);
    plantJournal(journal);
    QList<PendingPunch> expected;
    QStringList expectedTexts;
    for (const int n : left) {
        expected.append(punch(n));
        expectedTexts.append(QString::fromUtf8(punch(n).toJsonText()));
    }

    // Loading also rewrites the stored list and removes the journal, which is why the second load
    // returns the same.
    QCOMPARE(_store->load(), expected);
    // Written out of the store: loading again takes nothing more away.
    QCOMPARE(storedTexts(), expectedTexts);
    QVERIFY(!QFile::exists(PunchJournal::filePath()));
    QCOMPARE(_store->load(), expected);
}

void TestPendingPunchStore::writingTheListEmptiesTheJournal_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QList<int>>("left");
    // After markDone(punch(0)), add applies the journal before writing, so punch 0 is gone.
    QTest::newRow("add") << "add" << QList<int>{ 1, 2, 3 };
    // The list written is taken as it is, even with the punch the journal named.
    QTest::newRow("save") << "save" << QList<int>{ 0, 2 };
    QTest::newRow("clear") << "clear" << QList<int>{};
}

void TestPendingPunchStore::writingTheListEmptiesTheJournal()
{
    QFETCH(QString, write);
    QFETCH(QList<int>, left);
    QVERIFY(_store->save({ punch(0), punch(1), punch(2) }));
    // Marking a punch done only writes the journal; the stored list keeps the punch until the next
    // write.
    QVERIFY(_store->markDone(punch(0)));
    QVERIFY(QFile::exists(PunchJournal::filePath()));

    if (write == u"add")
        QVERIFY(_store->add(punch(3)));
    else if (write == u"save")
        QVERIFY(_store->save({ punch(0), punch(2) }));
    else
        QVERIFY(_store->clear());
    // Every write of the list removes the journal.
    QVERIFY(!QFile::exists(PunchJournal::filePath()));
    QList<PendingPunch> expected;
    for (const int n : left)
        expected.append(punch(n));
    QCOMPARE(_store->load(), expected);
}

QTEST_GUILESS_MAIN(TestPendingPunchStore)
#include "tst_pending_punch_store.moc"
