// The terminal's profile on a tiny tmpfs that runs full: a booking that cannot be kept says
// so, the log, the queue's journal and the heartbeat fail quietly and go on once there is
// space again, and no failed write leaves the preferences cut off. Mounting needs root; the
// test skips elsewhere.

#include "config/memory_secure_store.h"
#include "config/section_store.h"
#include "config/settings_store.h"
#include "demo_terminal.h"
#include "platform/app_paths.h"
#include "services/heartbeat.h"
#include "services/pending_punch_store.h"
#include "services/punch_journal.h"
#include "services/terminal_log.h"
#include "util/blocking_wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

/// A tmpfs of 256 KiB mounted on a fresh folder, and a file that fills it up.
class TinyDisk
{
public:
    TinyDisk() = default;
    // Unmounts lazily with "-l", which detaches the tmpfs even while files on it are still open;
    // the QTemporaryDir member is destroyed after this body, so its folder is removed only once
    // the mount is gone.
    ~TinyDisk()
    {
        if (_mounted)
            QProcess::execute(QStringLiteral("umount"), { QStringLiteral("-l"), _dir.path() });
    }
    // Copies are deleted because each copy would unmount the same folder again in its destructor.
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    /// False, with the reason, when mounting is not possible here.
    bool mount(QString *reason)
    {
        // Checks the effective user id before calling mount, so an unprivileged run gets a clear
        // reason rather than mount's own error; callers print the reason through QVERIFY2 or main.
        if (geteuid() != 0) {
            *reason = QStringLiteral("Braucht root, um ein tmpfs einzuhängen");
            return false;
        }
        QProcess mount;
        // Runs "mount -t tmpfs -o size=256k tmpfs" on the temporary folder; waitForFinished uses
        // its default timeout of 30 s, and a timeout counts as failure just as a non-zero exit
        // code does, with mount's stderr as the reason.
        mount.start(QStringLiteral("mount"),
            { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=256k"), QStringLiteral("tmpfs"), _dir.path() });
        if (!mount.waitForFinished() || mount.exitCode() != 0) {
            *reason = QStringLiteral("tmpfs nicht einhängbar: %1")
                          .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
            return false;
        }
        // Set only after a successful mount, so the destructor never unmounts a folder that was
        // never mounted.
        _mounted = true;
        return true;
    }

    QString path() const { return _dir.path(); }
    QString filePath(const QString &name) const { return QDir(_dir.path()).filePath(name); }

    /// Writes until no byte more fits.
    void fill()
    {
        // Unbuffered, so each write reaches the file system at once and its return value tells
        // whether the bytes fit, instead of landing in QFile's buffer.
        QFile filler(filePath(QStringLiteral("filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        const QByteArray block(4096, 'x');
        // Writes 4 KiB blocks until one comes back short or fails, then single bytes until none
        // fits, so the last partly free block is used up too; a tmpfs with 3 000 bytes left takes
        // no block but 3 000 single bytes.
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
    }
    // Frees the space by deleting only the filler; every other file written meanwhile stays.
    void release() { QFile::remove(filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir _dir;
    bool _mounted = false;
};

// Gives an empty array both for a missing file and for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void unstorableBookingShowsTheErrorNotVorgemerkt();
    void appendedLinesStayWholeAcrossAFullDisk_data();
    void appendedLinesStayWholeAcrossAFullDisk();
    void heartbeatFailsQuietlyAndRecovers();
    void failedWritesLeaveThePreferencesWhole_data();
    void failedWritesLeaveThePreferencesWhole();

private:
    // Each test function gets its own tmpfs: init creates and mounts it, cleanup destroys and so
    // unmounts it.
    std::unique_ptr<TinyDisk> _disk;
    // The profile in use before the test, which cleanup sets again.
    QString _previousProfile;
};

void TestFullDisk::init()
{
    // Remembers the profile first, so cleanup can restore it even if mounting fails below.
    _previousProfile = AppPaths::profile();
    _disk = std::make_unique<TinyDisk>();
    QString reason;
    QVERIFY2(_disk->mount(&reason), qPrintable(reason));
    // From here on every profile file the services write lands on the 256 KiB tmpfs.
    AppPaths::setProfile(_disk->path());
}

void TestFullDisk::cleanup()
{
    // The profile is switched back before the disk is unmounted, so nothing points into a folder
    // that is going away.
    AppPaths::setProfile(_previousProfile);
    _disk.reset();
}

void TestFullDisk::unstorableBookingShowsTheErrorNotVorgemerkt()
{
    QString error;
    std::unique_ptr<DemoTerminal> terminal
        = DemoTerminal::start(DemoTerminal::wednesdayNoon(), &error);
    QVERIFY2(terminal, qPrintable(error));
    // The screen's files go to the tiny disk instead of the profile DemoTerminal made.
    AppPaths::setProfile(_disk->path());
    // Opens the screen with the demo's base settings; its queue and log now live on the tiny disk.
    QVERIFY(terminal->open(terminal->baseSettings()));
    TerminalPageState &state = terminal->state();

    // Identifies 4711 and has the server drop the status request, so the come punch cannot be sent
    // and the terminal has to queue it; scripts are cleared afterwards so the next round starts
    // with a server that answers.
    const auto bookWithServerGone = [&] {
        terminal->typeAndEnter(QStringLiteral("4711"));
        QVERIFY(terminal->waitForEmployee(4711));
        terminal->server().script(QStringLiteral("WTGetUserStatus"), SimScript::dropped());
        QVERIFY(terminal->tap("punchCome"));
        QVERIFY(terminal->waitForFeedback());
        terminal->server().clearScripts();
    };

    // With the disk full the queue cannot store the punch, so the screen must report an error and
    // the queue must stay empty.
    _disk->fill();
    bookWithServerGone();
    QCOMPARE(state.feedback()->kind(), FeedbackKind::error);
    QCOMPARE(state.feedback()->message(),
        QStringLiteral("Die Buchung konnte weder gesendet noch vorgemerkt werden."));
    QCOMPARE(state.queueLength(), 0);
    QVERIFY(terminal->returnToNumberEntry());

    // Same booking once the filler is gone: now it is queued, shown as a success ending in "—
    // vorgemerkt.", and the queue holds one entry.
    _disk->release();
    bookWithServerGone();
    QCOMPARE(state.feedback()->kind(), FeedbackKind::success);
    QVERIFY2(state.feedback()->message().contains(QStringLiteral("— vorgemerkt.")),
        qPrintable(state.feedback()->message()));
    QCOMPARE(state.queueLength(), 1);
    QVERIFY(terminal->returnToNumberEntry());
    // The terminal is destroyed here, while the tmpfs is still mounted, before cleanup restores
    // the profile and unmounts.
    terminal.reset();
}

void TestFullDisk::appendedLinesStayWholeAcrossAFullDisk_data()
{
    // Appends a numbered line and gives the file it goes to.
    using Append = std::function<QString(int)>;
    // Each row gives a function that appends line n and returns the file's path, and a pattern
    // that every whole line of that file must match.
    QTest::addColumn<Append>("append");
    QTest::addColumn<QString>("wholeLine");

    QTest::newRow("Protokoll")
        << Append([](int n) {
               // A fixed log on the current profile; eight repetitions of "Zeile n " make each
               // line long enough for the file to grow noticeably per write.
               const TerminalLog log = TerminalLog::fixed(AppPaths::profile());
               log.write(LogCategory::system, QStringLiteral("Zeile %1 ").arg(n).repeated(8));
               return log.currentFile();
           }) // A second time stamp in a line is the rest of a cut-off line glued to the next one.
        << QStringLiteral(
               R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d(?:(?!\d{4}-\d\d-\d\d ).)*(?:Zeile (?<n>\d+) ){8}$)");
    // The journal line carries its number and 200 x's; append's result is ignored because appends
    // are expected to fail while the disk is full.
    QTest::newRow("Journal der Warteschlange") << Append([](int n) {
        (void)PunchJournal().append(QStringLiteral("{\"Zeile\":%1,\"x\":\"%2\"}")
                                        .arg(n)
                                        .arg(QString(200, QLatin1Char('x')))
                                        .toUtf8());
        return PunchJournal::filePath();
    }) << QStringLiteral(R"(^\{"Zeile":(?<n>\d+),"x":"x{200}"\}$)");
}

void TestFullDisk::appendedLinesStayWholeAcrossAFullDisk()
{
    QFETCH(std::function<QString(int)>, append);
    QFETCH(QString, wholeLine);

    // The first line is written on the empty disk, so the file exists before filling and its path
    // is known.
    const QString path = append(0);
    _disk->fill();
    // Lines go on until the file's last block is full; the one that no longer fits fails.
    int n = 1;
    for (qint64 size = QFileInfo(path).size();; ++n) {
        append(n);
        if (QFileInfo(path).size() == size)
            break;
        size = QFileInfo(path).size();
    }
    _disk->release();
    // Retries the line that failed, now with space.
    append(n);

    // A file whose last line ends with a newline splits into lines and one empty last piece, which
    // the next check requires.
    const QList<QByteArray> lines = contentOf(path).split('\n');
    QVERIFY(lines.last().isEmpty());
    const QRegularExpression whole(wholeLine);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(whole.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
    // The line that did not fit is written whole once there is space.
    QCOMPARE(whole.match(QString::fromUtf8(lines[lines.size() - 2])).captured(u"n").toInt(), n);
}

void TestFullDisk::heartbeatFailsQuietlyAndRecovers()
{
    const QString path = _disk->filePath(QStringLiteral("lebenszeichen/terminal.json"));
    QStringList reports;
    // The heartbeat takes its settings, its state and a report sink as functions; reports are
    // collected to count how often it speaks up.
    Heartbeat heartbeat([path] { return TerminalSettings().withHeartbeatPath(path); },
        [] { return HeartbeatState(); }, [&reports](const QString &text) { reports.append(text); });
    QSignalSpy beaten(&heartbeat, &Heartbeat::beaten);
    // Waits until beaten has fired once more, so each beat has finished before its outcome is
    // checked.
    const auto beat = [&] {
        const qsizetype before = beaten.size();
        heartbeat.beat();
        QTRY_COMPARE(beaten.size(), before + 1);
    };

    // The folder is made before filling, so the beat fails writing the file, not creating the
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    _disk->fill();
    beat();
    QCOMPARE(heartbeat.lastOutcome(), false);
    // No file rather than an empty or cut-off one.
    QVERIFY(!QFileInfo::exists(path));
    beat();
    // Two failed beats give one report: the second failure in a row adds none.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().startsWith(QStringLiteral("Lebenszeichen kann nicht geschrieben")),
        qPrintable(reports.first()));

    _disk->release();
    beat();
    QCOMPARE(heartbeat.lastOutcome(), true);
    // Recovery adds exactly one more report, naming the file, and the file now parses as JSON.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.last(), QStringLiteral("Lebenszeichen wird wieder geschrieben: %1").arg(path));
    QJsonParseError parse;
    QJsonDocument::fromJson(contentOf(path), &parse);
    QCOMPARE(parse.error, QJsonParseError::NoError);
}

void TestFullDisk::failedWritesLeaveThePreferencesWhole_data()
{
    // Tries one write of the preferences; returns whether it reported success.
    using Write = std::function<bool()>;
    QTest::addColumn<Write>("write");

    QTest::newRow("Einstellungen") << Write([] {
        // 3 000 nines in the port make the saved settings large; save failing shows up as an
        // exception from blockingWait and turns into false.
        const TerminalSettings changed = TerminalSettings().withBaseUrl(
            QStringLiteral("http://neu.example:%1/").arg(QString(3000, QLatin1Char('9'))));
        try {
            // Secrets go to an in-memory store, so only the plain settings reach preferences.ini.
            blockingWait(SettingsStore(std::make_shared<MemorySecureStore>()).save(changed));
            return true;
        } catch (const std::exception &) {
            return false;
        }
    });
    QTest::newRow("Warteschlange") << Write([] {
        const QDateTime now = QDateTime::currentDateTime();
        // A name of 3 000 characters makes the queued punch large; add reports success as its
        // result.
        return PendingPunchStore().add(
            PendingPunch(QStringLiteral("4"), QString(3000, QLatin1Char('A')), PendingAction::come,
                QStringLiteral("2026-03-11T12:00:00"), now, std::chrono::minutes(60)));
    });
    QTest::newRow("Abschnitte") << Write([] {
        // save gives no result, so success is judged by whether the preferences file contains the
        // sections key afterwards.
        SectionStore::save({ QString(5000, QLatin1Char('S')) });
        return contentOf(AppPaths::openPreferences()->fileName())
            .contains(SectionStore::preferencesKey().toUtf8());
    });
}

void TestFullDisk::failedWritesLeaveThePreferencesWhole()
{
    QFETCH(std::function<bool()>, write);

    // Preferences with a queued punch and settings, as a terminal has them.
    const QDateTime now = QDateTime::currentDateTime();
    // Sets up preferences with one queued punch and a base URL before the disk fills, as a running
    // terminal would have them.
    QVERIFY(PendingPunchStore().add(PendingPunch(QStringLiteral("7"),
        QStringLiteral("Anna Müller (4711)"), PendingAction::leave,
        QStringLiteral("2026-03-11T11:00:00"), now, std::chrono::minutes(60))));
    blockingWait(SettingsStore(std::make_shared<MemorySecureStore>())
                     .save(TerminalSettings().withBaseUrl(QStringLiteral("http://alt.example"))));
    const QString file = _disk->filePath(QStringLiteral("preferences.ini"));
    const QByteArray before = contentOf(file);
    // Must not be empty, so the byte comparison below means something.
    QVERIFY(!before.isEmpty());

    _disk->fill();
    QVERIFY(!write());
    // The failed write must leave preferences.ini byte for byte as it was, not cut off or empty.
    QCOMPARE(contentOf(file), before);
    _disk->release();

    // After release the earlier data still loads, and the same write now succeeds.
    QCOMPARE(PendingPunchStore().load().size(), 1);
    QCOMPARE(SettingsStore::loadPlain().baseUrl(), QStringLiteral("http://alt.example"));
    QVERIFY(write());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString reason;
    // The throwaway TinyDisk is unmounted again at the end of this statement; when mounting is
    // impossible the reason is printed and no test function runs.
    if (!TinyDisk().mount(&reason)) {
        std::fprintf(stderr, "Übersprungen: %s\n", qPrintable(reason));
        return 77;
    }
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_full_disk.moc"
