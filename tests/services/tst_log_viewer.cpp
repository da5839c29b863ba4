/*
 * Tests LogView over the files of a TerminalLog in a temporary profile's logs folder. It checks
 * which files are listed and in what order, that a file is read newest line first, and the
 * case-blind filter and the oldest-first copy. It also checks the tone of a line, deletion of all
 * files, read errors, and that a later selection wins over an earlier slow read. reload(),
 * select() and deleteAll() return QCoro tasks, which blockingWait runs to the end. The settings
 * sit behind a shared_ptr that the log's callable reads on each call, so a test can switch logging
 * off after init().
 */
#include "manual_clock.h"
#include "services/log_view.h"
#include "services/terminal_log.h"
#include "test_profile.h"
#include "util/blocking_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Needed so that Tone can serve as a QTest data column.
Q_DECLARE_METATYPE(LogView::Tone)

namespace {

const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 5, 9));

// Lines use fixed columns: 19 for the time, 2 blanks, a tag of 10 and a subject of 30, so each
// message starts at column 61.
const QByteArray kOlderDay = "2026-08-16 16:00:00  BUCHUNG   Muster, Max (1001)            Geht "
                             "gebucht\n";
const QByteArray kToday
    = "2026-08-17 07:00:00  SYSTEM                                  Terminal gestartet\n"
      "2026-08-17 07:01:00  BUCHUNG   Muster, Max (1001)            Kommt gebucht\n"
      "2026-08-17 07:02:00  FEHLER                                  Server nicht erreichbar\n"
      "2026-08-17 07:03:00  ADMIN                                   Einstellungen gespeichert\n"
      "2026-08-17 07:04:00  ANMELD    Weiß, Jürgen (2002)           Wochenansicht geöffnet\n";

void writeFile(const QString &path, const QByteArray &content)
{
    // Creates the logs folder the first time a file is written into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

/// The messages of the lines, after time, tag and subject.
QStringList messages(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(line.mid(61));
    return result;
}

} // namespace

class TestLogView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsFilesAndReadsTheNewestNewestLineFirst();
    void otherFileAndContinuousFile();
    void filterIgnoresCaseAndBlanks_data();
    void filterIgnoresCaseAndBlanks();
    void copiesTheVisibleLinesOldestFirst();
    void toneOfLine_data();
    void toneOfLine();
    void loggingOffStillListsAndReadsOldFiles();
    void deleteAllStartsANewFileWhileLoggingIsOn();
    void deleteAllWithLoggingOffLeavesNoFile();
    void vanishedFileShowsTheReadError();
    void emptyFileAndNoFiles();
    void aLaterSelectionWinsOverAnEarlierRead();

private:
    TerminalLog makeLog() const;
    QString logFile(const QString &name) const { return QDir(logDirectory()).filePath(name); }
    QString logDirectory() const { return _profile->filePath(QStringLiteral("logs")); }
    void writeDays();

    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    std::shared_ptr<TerminalSettings> _settings;
};

void TestLogView::init()
{
    _profile = std::make_unique<TestProfile>();
    _clock = std::make_unique<ManualClock>(kNow);
    // Logging is on and points at the profile's logs folder; single tests switch it off through
    // *_settings.
    _settings = std::make_shared<TerminalSettings>(
        TerminalSettings::defaults().withLogDirectory(logDirectory()).withLogEnabled(true));
}

void TestLogView::cleanup()
{
    // Released in the reverse order of creation.
    _settings.reset();
    _clock.reset();
    _profile.reset();
}

TerminalLog TestLogView::makeLog() const
{
    // The callable holds its own copy of the shared_ptr and returns the current settings on each
    // call.
    return TerminalLog([settings = _settings] { return *settings; }, _clock->clock());
}

void TestLogView::writeDays()
{
    // Two daily files, one for the clock's day and one for the day before, each named with the
    // log's prefix.
    writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log")), kOlderDay);
    writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log")), kToday);
    // Not the log's own: never listed.
    writeFile(logFile(QStringLiteral("notizen.log")), "fremd\n");
}

void TestLogView::listsFilesAndReadsTheNewestNewestLineFirst()
{
    writeDays();
    LogView view(makeLog());
    // A new view reports loading before any reload has finished.
    QVERIFY(view.loading());
    blockingWait(view.reload());

    // Daily files are sorted newest first, and the newest is selected by default.
    QCOMPARE(fileNames(view.files()),
        QStringList({ "qvdazevodiro-2026-08-17.log", "qvdazevodiro-2026-08-16.log" }));
    QCOMPARE(view.selected(), logFile(QStringLiteral("qvdazevodiro-2026-08-17.log")));
    QVERIFY(!view.loading());
    QVERIFY(!view.error());
    // The file holds these lines oldest first; the view reverses them.
    QCOMPARE(messages(view.lines()),
        QStringList({ "Wochenansicht geöffnet", "Einstellungen gespeichert",
            "Server nicht erreichbar", "Kommt gebucht", "Terminal gestartet" }));
    // With no filter, every line is visible.
    QCOMPARE(view.visibleLines(), view.lines());
}

void TestLogView::otherFileAndContinuousFile()
{
    writeDays();
    // A line ended by CR LF, and a last line without a line feed.
    writeFile(logFile(QStringLiteral("qvdazevodiro.log")), "erste\r\nzweite");
    LogView view(makeLog());
    blockingWait(view.reload());
    // The continuous file sorts before the daily files.
    QCOMPARE(fileNames(view.files()),
        QStringList(
            { "qvdazevodiro.log", "qvdazevodiro-2026-08-17.log", "qvdazevodiro-2026-08-16.log" }));
    // Two lines, the newest first, with no CR left.
    QCOMPARE(view.lines(), QStringList({ "zweite", "erste" }));

    QSignalSpy changes(&view, &LogView::changed);
    blockingWait(view.select(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
    // The single line of the older file, trimmed of its line feed.
    QCOMPARE(view.lines(), QStringList({ QString::fromUtf8(kOlderDay).trimmed() }));
    // Loading, then loaded.
    QCOMPARE(changes.size(), 2);
}

void TestLogView::filterIgnoresCaseAndBlanks_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("visible");

    // The filter is trimmed and compared with the whole line, tag and subject included, ignoring
    // case; blank filters show everything.
    QTest::newRow("empty") << ""
                           << QStringList({ "Wochenansicht geöffnet", "Einstellungen gespeichert",
                                  "Server nicht erreichbar", "Kommt gebucht",
                                  "Terminal gestartet" });
    QTest::newRow("blanks only") << "   "
                                 << QStringList({ "Wochenansicht geöffnet",
                                        "Einstellungen gespeichert", "Server nicht erreichbar",
                                        "Kommt gebucht", "Terminal gestartet" });
    QTest::newRow("tag in lower case") << "buchung" << QStringList({ "Kommt gebucht" });
    QTest::newRow("staff number with blanks")
        << " 2002 " << QStringList({ "Wochenansicht geöffnet" });
    QTest::newRow("umlaut in upper case") << "WEIß" << QStringList({ "Wochenansicht geöffnet" });
    // "ge" occurs only in four messages and in no tag, time or subject, so "Server nicht
    // erreichbar" drops out.
    QTest::newRow("two lines") << "ge"
                               << QStringList(
                                      { "Wochenansicht geöffnet", "Einstellungen gespeichert",
                                          "Kommt gebucht", "Terminal gestartet" });
    QTest::newRow("nothing") << "Urlaub" << QStringList();
}

void TestLogView::filterIgnoresCaseAndBlanks()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, visible);
    writeDays();
    LogView view(makeLog());
    blockingWait(view.reload());
    view.setFilter(filter);
    QCOMPARE(messages(view.visibleLines()), visible);
    // Filtering changes only what is visible; all 5 lines stay loaded.
    QCOMPARE(view.lines().size(), 5);
}

void TestLogView::copiesTheVisibleLinesOldestFirst()
{
    writeDays();
    LogView view(makeLog());
    blockingWait(view.reload());
    view.setFilter(QStringLiteral("ge"));
    // copyText joins the visible lines with line feeds in file order, the reverse of the view.
    const QStringList copied = view.copyText().split(QLatin1Char('\n'));
    QCOMPARE(messages(copied),
        QStringList({ "Terminal gestartet", "Kommt gebucht", "Einstellungen gespeichert",
            "Wochenansicht geöffnet" }));
    QVERIFY(!view.copyText().endsWith(QLatin1Char('\n')));
}

void TestLogView::toneOfLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<LogView::Tone>("tone");

    // A tone comes from words anywhere in the line, not only in the tag column. The words are
    // matched with case, FEHLER wins over BUCHUNG, and a line with none of them is plain.
    QTest::newRow("error") << "2026-08-17 07:02:00  FEHLER    x" << LogView::Tone::error;
    QTest::newRow("punch") << "2026-08-17 07:02:00  BUCHUNG   x" << LogView::Tone::punch;
    QTest::newRow("admin") << "2026-08-17 07:02:00  ADMIN     x" << LogView::Tone::admin;
    QTest::newRow("system") << "2026-08-17 07:02:00  SYSTEM    x" << LogView::Tone::plain;
    QTest::newRow("word in the message counts too")
        << "2026-08-17 07:02:00  SYSTEM    ADMIN hat beendet" << LogView::Tone::admin;
    QTest::newRow("error wins over punch")
        << "2026-08-17 07:02:00  BUCHUNG   FEHLER beim Senden" << LogView::Tone::error;
    QTest::newRow("case matters") << "fehler buchung admin" << LogView::Tone::plain;
}

void TestLogView::toneOfLine()
{
    QFETCH(QString, line);
    QFETCH(LogView::Tone, tone);
    QCOMPARE(LogView::toneOf(line), tone);
}

void TestLogView::loggingOffStillListsAndReadsOldFiles()
{
    writeDays();
    *_settings = _settings->withLogEnabled(false);
    LogView view(makeLog());
    blockingWait(view.reload());
    // With logging off, old files are still listed and read: 2 files and 5 lines.
    QCOMPARE(view.files().size(), 2);
    QCOMPARE(view.lines().size(), 5);
}

void TestLogView::deleteAllStartsANewFileWhileLoggingIsOn()
{
    writeDays();
    LogView view(makeLog());
    blockingWait(view.reload());
    // deleteAll() returns how many files of the log it removed: the 2 daily files, not
    // notizen.log.
    QCOMPARE(blockingWait(view.deleteAll()), 2);

    // The deletion line opened today's file again.
    QCOMPARE(fileNames(view.files()), QStringList({ "qvdazevodiro-2026-08-17.log" }));
    // The only line is the ADMIN entry about the deletion, with its count.
    QCOMPARE(view.lines().size(), 1);
    QVERIFY(view.lines().constFirst().contains(QStringLiteral("  ADMIN     ")));
    QVERIFY(view.lines().constFirst().endsWith(
        QStringLiteral("Protokoll über die Einstellungen gelöscht (2 Dateien)")));
    QVERIFY(QFile::exists(logFile(QStringLiteral("notizen.log"))));
}

void TestLogView::deleteAllWithLoggingOffLeavesNoFile()
{
    writeDays();
    *_settings = _settings->withLogEnabled(false);
    LogView view(makeLog());
    blockingWait(view.reload());
    // With logging off, the deletion writes no line, so no file and no selection remain.
    QCOMPARE(blockingWait(view.deleteAll()), 2);
    QVERIFY(view.files().isEmpty());
    QVERIFY(view.selected().isEmpty());
    QVERIFY(view.lines().isEmpty());
    QVERIFY(!view.loading());
    QVERIFY(!view.error());
}

void TestLogView::vanishedFileShowsTheReadError()
{
    writeDays();
    LogView view(makeLog());
    blockingWait(view.reload());
    // Someone else deletes the older file after the list was read.
    QVERIFY(QFile::remove(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
    // The file was listed but has since vanished, so the read fails.
    blockingWait(view.select(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
    QVERIFY(view.error());
    QVERIFY2(view.error()->startsWith(QStringLiteral("Die Datei konnte nicht gelesen werden: ")),
        qPrintable(*view.error()));
    // The prefix is 39 characters, so more than 40 means at least two characters of detail follow
    // it.
    QVERIFY(view.error()->size() > 40);
    QVERIFY(!view.loading());
    QVERIFY(view.lines().isEmpty());

    // The next good read clears the error.
    blockingWait(view.select(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log"))));
    QVERIFY(!view.error());
    QCOMPARE(view.lines().size(), 5);
}

void TestLogView::emptyFileAndNoFiles()
{
    // Without a logs folder there is nothing to list or select, and loading still ends.
    LogView none(makeLog());
    blockingWait(none.reload());
    QVERIFY(none.files().isEmpty());
    QVERIFY(none.selected().isEmpty());
    QVERIFY(!none.loading());

    // An empty file is listed, gives no lines and is no error.
    writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-17.log")), {});
    LogView empty(makeLog());
    blockingWait(empty.reload());
    QCOMPARE(empty.files().size(), 1);
    QVERIFY(empty.lines().isEmpty());
    QVERIFY(!empty.error());
}

void TestLogView::aLaterSelectionWinsOverAnEarlierRead()
{
    writeDays();
    // Large enough that its read is still under way when the next selection starts.
    QByteArray big;
    // 200000 lines of 67 bytes each, about 13 MB in all.
    for (int i = 0; i < 200000; ++i)
        big += "2026-08-15 08:00:00  SYSTEM                                  Zeile\n";
    writeFile(logFile(QStringLiteral("qvdazevodiro-2026-08-15.log")), big);
    LogView view(makeLog());
    blockingWait(view.reload());

    // The first select is started but not awaited. The second one finishes first, and the stale
    // first read must not overwrite its result.
    QCoro::Task<void> first = view.select(logFile(QStringLiteral("qvdazevodiro-2026-08-15.log")));
    blockingWait(view.select(logFile(QStringLiteral("qvdazevodiro-2026-08-16.log"))));
    blockingWait(std::move(first));
    QCOMPARE(view.selected(), logFile(QStringLiteral("qvdazevodiro-2026-08-16.log")));
    QCOMPARE(view.lines().size(), 1);
}

QTEST_GUILESS_MAIN(TestLogView)
#include "tst_log_viewer.moc"
