/*
 * Checks TerminalLog: the column layout of each line, one continuous file versus a file per day,
 * directory and on/off settings that change while a log exists, listing and deleting only its own
 * files, pruning by modification time, reading back recent errors, and carrying on when its
 * directory cannot be written. init gives every test a fresh TestProfile, a ManualClock set to
 * kNow and a shared TerminalSettings whose log directory lies inside the profile, and cleanup
 * drops them again. makeLog hands the log a lambda that reads the shared settings, so setSettings
 * reaches a log that already exists, and the manual clock lets tests cross midnight or whole days
 * without waiting.
 */
#include "manual_clock.h"
#include "platform/app_paths.h"
#include "services/terminal_log.h"
#include "test_profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Every expected timestamp and dated file name derives from this instant; the daily file for kNow
// is qvdazevodiro-2026-08-17.log.
const QDateTime kNow(QDate(2026, 8, 17), QTime(7, 5, 9));

// Returns an empty array when the file cannot be opened, so a missing file counts as zero lines
// instead of failing the read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Creates the file if needed, appends a line, then backdates its modification time so age-based
// pruning can be tested without waiting.
void touch(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("x\n");
    // Flush first: data still in the buffer would stamp the file again on close.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Strips the directories so expectations compare bare names in the order given.
QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

} // namespace

class TestTerminalLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lineFormat_data();
    void lineFormat();
    void dayChangeSwitchesDailyFile_data();
    void dayChangeSwitchesDailyFile();
    void disabledWritesNothingButListsFiles();
    void followsSettingsAndRecreatesDirectory();
    void fixedLogUsesDefaultDirectory();
    void filesListsOwnFilesNewestFirstAndDeleteAllRemovesThem();
    void removeOldFilesByModificationTime_data();
    void removeOldFilesByModificationTime();
    void lastErrorsTakesOnlyErrorLines();
    void unwritableDirectoryCostsOnlyTheLines();

private:
    TerminalLog makeLog() const;
    // Writes through the shared pointer, so a log already built by makeLog sees the new value on
    // its next read.
    void setSettings(const TerminalSettings &settings) { *_settings = settings; }
    QString logDirectory() const { return _profile->filePath(QStringLiteral("logs")); }

    // Recreated in init for every test; logDirectory and the other test paths come from it.
    std::unique_ptr<TestProfile> _profile;
    // Time source for the log; tests move it with set and advance.
    std::unique_ptr<ManualClock> _clock;
    // Shared with every log from makeLog, whose lambda keeps its own reference.
    std::shared_ptr<TerminalSettings> _settings;
};

void TestTerminalLog::init()
{
    _profile = std::make_unique<TestProfile>();
    _clock = std::make_unique<ManualClock>(kNow);
    _settings = std::make_shared<TerminalSettings>(
        TerminalSettings::defaults().withLogDirectory(logDirectory()));
}

void TestTerminalLog::cleanup()
{
    // Released in reverse order of creation, the profile last.
    _settings.reset();
    _clock.reset();
    _profile.reset();
}

TerminalLog TestTerminalLog::makeLog() const
{
    // The lambda copies the shared_ptr, not the settings, so each write sees the latest value and
    // the settings live as long as the log does.
    return TerminalLog([settings = _settings] { return *settings; }, _clock->clock());
}

void TestTerminalLog::lineFormat_data()
{
    QTest::addColumn<LogCategory>("category");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    // The rows give the layout: timestamp, two spaces, the category label padded to eight
    // characters, two spaces, the subject padded to twenty-eight, two spaces, the message and a
    // line feed. "Muster, Max (1001)" has 18 characters, so 10 padding and 2 separator spaces
    // follow it.
    QTest::newRow("punch with subject")
        << LogCategory::punch << "Muster, Max (1001)"
        << "Kommt gebucht"
        << "2026-08-17 07:05:09  BUCHUNG   Muster, Max (1001)            Kommt gebucht\n";
    // An empty subject still fills its column: 2 label padding + 2 + 28 + 2 gives 34 spaces
    // between SYSTEM and the message.
    QTest::newRow("system without subject")
        << LogCategory::system << ""
        << "Terminal gestartet"
        << "2026-08-17 07:05:09  SYSTEM                                  Terminal gestartet\n";
    QTest::newRow("admin") << LogCategory::admin << ""
                           << "Einstellungen gespeichert"
                           << "2026-08-17 07:05:09  ADMIN                                   "
                              "Einstellungen gespeichert\n";
    QTest::newRow("connection")
        << LogCategory::connection << ""
        << "Server erreichbar"
        << "2026-08-17 07:05:09  VERBIND                                 Server erreichbar\n";
    // Padding counts characters, not UTF-8 bytes: "Weiß, Jürgen (2002)" has 19 characters and gets
    // 11 spaces.
    QTest::newRow("identify with umlauts")
        << LogCategory::identify << "Weiß, Jürgen (2002)"
        << "Wochenansicht geöffnet"
        << "2026-08-17 07:05:09  ANMELD    Weiß, Jürgen (2002)           Wochenansicht geöffnet\n";
    // Line feeds inside the message are written as they are, and only one is added at the end.
    QTest::newRow("error keeps its line feeds")
        << LogCategory::error << ""
        << "Absturz: Zugriff verweigert\n#0 main"
        << "2026-08-17 07:05:09  FEHLER                                  Absturz: Zugriff "
           "verweigert\n#0 main\n";
    // A 30-character subject overflows its column; it is kept whole and still followed by the two
    // separator spaces.
    QTest::newRow("long subject is not cut")
        << LogCategory::punch << "Sonnenschein-Überlinger, Antje"
        << "Geht gebucht"
        << "2026-08-17 07:05:09  BUCHUNG   Sonnenschein-Überlinger, Antje  Geht gebucht\n";
}

void TestTerminalLog::lineFormat()
{
    QFETCH(LogCategory, category);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(QString, expected);

    const TerminalLog log = makeLog();
    log.write(category, message, subject);
    // The file is read back as UTF-8, so umlauts must be written in that encoding.
    QCOMPARE(QString::fromUtf8(readFile(log.currentFile())), expected);
}

void TestTerminalLog::dayChangeSwitchesDailyFile_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QStringList>("expectedFiles");

    // The next day's file comes first because files() lists newest first.
    QTest::newRow("daily") << true
                           << QStringList{ "qvdazevodiro-2026-08-18.log",
                                  "qvdazevodiro-2026-08-17.log" };
    QTest::newRow("continuous") << false << QStringList{ "qvdazevodiro.log" };
}

void TestTerminalLog::dayChangeSwitchesDailyFile()
{
    QFETCH(bool, daily);
    QFETCH(QStringList, expectedFiles);

    setSettings(_settings->withLogDaily(daily));
    // Two seconds before midnight, so advancing by 2s crosses into 18 August between the two
    // writes.
    _clock->set(QDateTime(QDate(2026, 8, 17), QTime(23, 59, 59)));
    const TerminalLog log = makeLog();
    log.write(LogCategory::punch, QStringLiteral("Geht gebucht"));
    _clock->advance(2s);
    // currentFile follows the clock and names the new day's file before anything is written there;
    // the continuous row keeps one name.
    QCOMPARE(log.currentFile(), QDir(logDirectory()).filePath(expectedFiles.first()));
    log.write(LogCategory::system, QStringLiteral("Terminal beendet"));

    QCOMPARE(fileNames(log.files()), expectedFiles);
    qsizetype lines = 0;
    for (const QString &path : log.files())
        lines += readFile(path).count('\n');
    // One line per write across all files, so nothing was lost or duplicated at the switch.
    QCOMPARE(lines, 2);
}

void TestTerminalLog::disabledWritesNothingButListsFiles()
{
    const TerminalLog log = makeLog();
    log.write(LogCategory::error, QStringLiteral("Server nicht erreichbar"));
    const QString written = log.currentFile();

    setSettings(_settings->withLogEnabled(false));
    // A day later a write would need a new daily file, so the absence of one shows nothing was
    // written.
    _clock->advance(24h);
    log.write(LogCategory::error, QStringLiteral("Server nicht erreichbar"));

    QVERIFY(!log.isActive());
    QVERIFY(log.currentFile().isEmpty());
    // lastErrors is empty while logging is off, even with an error line on disk, yet files() still
    // lists the earlier file.
    QVERIFY(log.lastErrors().isEmpty());
    QCOMPARE(log.files(), QStringList{ written });
}

void TestTerminalLog::followsSettingsAndRecreatesDirectory()
{
    // Three levels below the profile that do not exist yet; the first write must create all of
    // them.
    const QString nested = _profile->filePath(QStringLiteral("a/b/protokolle"));
    setSettings(_settings->withLogDirectory(nested));
    const TerminalLog log = makeLog();
    QCOMPARE(log.directory(), nested);
    log.write(LogCategory::system, QStringLiteral("eins"));
    QVERIFY(QFileInfo::exists(log.currentFile()));

    // A folder removed while the terminal runs comes back with the next line.
    QVERIFY(QDir(nested).removeRecursively());
    log.write(LogCategory::system, QStringLiteral("zwei"));
    // Only "zwei" is in the recreated file, since "eins" went with the removed folder.
    QCOMPARE(readFile(log.currentFile()).count('\n'), 1);

    setSettings(_settings->withLogDirectory(logDirectory()));
    // The first write after the switch goes straight to the new directory, into today's daily
    // file.
    log.write(LogCategory::system, QStringLiteral("drei"));
    QCOMPARE(log.currentFile(), QDir(logDirectory()).filePath("qvdazevodiro-2026-08-17.log"));
    QVERIFY(readFile(log.currentFile()).endsWith("  drei\n"));
}

void TestTerminalLog::fixedLogUsesDefaultDirectory()
{
    // An empty directory argument falls back to the platform default, and the fixed log is enabled
    // and daily whatever the settings say.
    const TerminalLog log = TerminalLog::fixed(QString(), _clock->clock());
    QVERIFY(log.enabled());
    QVERIFY(log.daily());
    QCOMPARE(log.directory(), AppPaths::defaultLogDirectory());
    log.write(
        LogCategory::admin, QStringLiteral("Protokollierung in den Einstellungen deaktiviert"));
    QCOMPARE(log.files(),
        QStringList{ QDir(AppPaths::defaultLogDirectory())
                         .filePath(QStringLiteral("qvdazevodiro-2026-08-17.log")) });
}

void TestTerminalLog::filesListsOwnFilesNewestFirstAndDeleteAllRemovesThem()
{
    const QDir directory(logDirectory());
    QVERIFY(directory.mkpath(QStringLiteral(".")));
    // All six get the same time, so only the name decides: anderes.log, the .txt file and the
    // upper-case name stay out.
    const QStringList names
        = { "qvdazevodiro-2026-08-16.log", "qvdazevodiro.log", "qvdazevodiro-2026-08-17.log",
              "anderes.log", "qvdazevodiro-notiz.txt", "QVDAZEVODIRO-2026-08-15.log" };
    for (const QString &name : names)
        touch(directory.filePath(name), kNow);
    // A directory whose name looks like a log must be neither listed nor deleted.
    QVERIFY(directory.mkdir(QStringLiteral("qvdazevodiro-ordner.log")));

    const TerminalLog log = makeLog();
    // With equal modification times the continuous file comes first, then the dated files latest
    // date first.
    QCOMPARE(fileNames(log.files()),
        (QStringList{
            "qvdazevodiro.log", "qvdazevodiro-2026-08-17.log", "qvdazevodiro-2026-08-16.log" }));

    // deleteAll returns the number removed, 3 here; the foreign entries listed next survive.
    QCOMPARE(log.deleteAll(), 3);
    QVERIFY(log.files().isEmpty());
    QCOMPARE(directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{ "QVDAZEVODIRO-2026-08-15.log", "anderes.log", "qvdazevodiro-notiz.txt",
            "qvdazevodiro-ordner.log" }));
}

void TestTerminalLog::removeOldFilesByModificationTime_data()
{
    QTest::addColumn<bool>("daily");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all = { "anderes.log", "qvdazevodiro-2020-01-01.log",
        "qvdazevodiro-2026-08-16.log", "qvdazevodiro-alt.txt", "qvdazevodiro.log" };
    // The 2026-08-16 file is 91 days old and goes despite its recent name date, while the
    // 2020-01-01 file is 89 days old and stays, so the cutoff lies between those ages.
    QTest::newRow("daily removes by age, not by name")
        << true
        << QStringList{ "anderes.log", "qvdazevodiro-2020-01-01.log", "qvdazevodiro-alt.txt",
               "qvdazevodiro.log" };
    // Continuous mode removes nothing, not even files 400 days old.
    QTest::newRow("continuous touches nothing") << false << all;
}

void TestTerminalLog::removeOldFilesByModificationTime()
{
    QFETCH(bool, daily);
    QFETCH(QStringList, remaining);

    const QDir directory(logDirectory());
    QVERIFY(directory.mkpath(QStringLiteral(".")));
    touch(directory.filePath("qvdazevodiro-2026-08-16.log"), kNow.addDays(-91));
    touch(directory.filePath("qvdazevodiro-2020-01-01.log"), kNow.addDays(-89));
    // The continuous file survives daily pruning though 400 days old, so daily mode only ever
    // removes dated files.
    touch(directory.filePath("qvdazevodiro.log"), kNow.addDays(-400));
    touch(directory.filePath("anderes.log"), kNow.addDays(-400));
    touch(directory.filePath("qvdazevodiro-alt.txt"), kNow.addDays(-400));

    setSettings(_settings->withLogDaily(daily));
    // A log that has written nothing can still prune; it needs only the directory and the clock.
    makeLog().removeOldFiles();
    QCOMPARE(directory.entryList(QDir::Files, QDir::Name), remaining);
}

void TestTerminalLog::lastErrorsTakesOnlyErrorLines()
{
    const TerminalLog log = makeLog();
    // Seven errors interleaved with punch lines, one second apart.
    for (int i = 1; i <= 7; ++i) {
        log.write(LogCategory::error, QStringLiteral("Fehler %1").arg(i),
            QStringLiteral("Muster, Max (1001)"));
        log.write(LogCategory::punch, QStringLiteral("Kommt gebucht"));
        _clock->advance(1s);
    }
    // The word FEHLER inside a system message must not count, because lines are picked by their
    // category column.
    log.write(LogCategory::system, QStringLiteral("FEHLER  im Text zählt nicht"));

    const QStringList errors = log.lastErrors();
    // Only the five newest of seven errors come back, newest first: index 0 ends with "Fehler 7".
    QCOMPARE(errors.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QVERIFY2(errors.at(i).endsWith(QStringLiteral("  Fehler %1").arg(7 - i)),
            qPrintable(errors.at(i)));
        QVERIFY(errors.at(i).contains(QStringLiteral("  FEHLER    Muster, Max (1001)")));
    }
}

void TestTerminalLog::unwritableDirectoryCostsOnlyTheLines()
{
    // blocker is a plain file, so a logs folder beneath it can never be created.
    const QString blocker = _profile->filePath(QStringLiteral("blocker"));
    touch(blocker, kNow);
    setSettings(_settings->withLogDirectory(blocker + QStringLiteral("/logs")));
    const TerminalLog log = makeLog();
    // Still active, since isActive follows the settings, not whether writing succeeds.
    QVERIFY(log.isActive());

    // The failed write must warn, and ignoreMessage also fails the test if no such warning
    // appears.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Protokoll nicht schreibbar: ")));
    log.write(LogCategory::punch, QStringLiteral("Kommt gebucht"));
    // Listing, reading errors, deleting and pruning in the unusable directory all give nothing
    // instead of failing.
    QVERIFY(log.files().isEmpty());
    QVERIFY(log.lastErrors().isEmpty());
    QCOMPARE(log.deleteAll(), 0);
    log.removeOldFiles();

    setSettings(_settings->withLogDirectory(logDirectory()));
    // Once the directory is writable again the next line is written normally; the lost line is not
    // replayed, so the file has one line.
    log.write(LogCategory::punch, QStringLiteral("Geht gebucht"));
    QCOMPARE(readFile(log.currentFile()).count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestTerminalLog)
#include "tst_terminal_log.moc"
