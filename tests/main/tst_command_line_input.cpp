// Bad input at the command line of the terminal program: profile folders it cannot use,
// import files that are no export, secrets without a name or a value. Each ends with a German
// line on standard error and exit code 1, and leaves what the profile stores as it was.

#include "config/keychain_secure_store.h"
#include "platform/app_paths.h"
#include "util/blocking_wait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stored in initTestCase; every refused run must leave this secret as it is.
const QString kPassword = QStringLiteral("altes-Kennwort-41");

// exitCode stays -1 when the program did not finish normally within a minute, so checks for 0 or 1
// fail.
struct Run
{
    int exitCode = -1;
    QString errors;
};

// Runs the program named by QV_TERMINAL_PROGRAM. Closing the write channel after the input gives
// it end of input, which with no input at all means an empty standard input.
Run runTerminal(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess terminal;
    terminal.start(qEnvironmentVariable("QV_TERMINAL_PROGRAM"), arguments);
    terminal.write(input);
    terminal.closeWriteChannel();
    Run run;
    if (terminal.waitForFinished(60000) && terminal.exitStatus() == QProcess::NormalExit) {
        run.exitCode = terminal.exitCode();
        // Trimmed so the final line break does not count against the one-line check in
        // refusedWithAReason.
        run.errors = QString::fromUtf8(terminal.readAllStandardError()).trimmed();
    }
    return run;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so the before and after contents still compare when it never
    // existed.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the secret the way the program stores it, waiting for the keychain reply, then sets the
// process profile back to empty.
std::optional<QString> storedPassword(const QString &profile)
{
    AppPaths::setProfile(profile);
    const std::optional<QString> value
        = blockingWait(KeychainSecureStore().read(QStringLiteral("service_password")));
    AppPaths::setProfile(QString());
    return value;
}

} // namespace

class TestCommandLineInput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _folder;
    QString _profile;

    QString path(const QString &name) const { return _folder.filePath(name); }
    // Returns the path even when the file could not be opened.
    QString write(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path(name);
    }

private Q_SLOTS:
    // Prepares the files once for all rows. It also sets up a profile with a known address and
    // secret that the refused runs must leave alone.
    void initTestCase()
    {
        // The address is split: moc takes a "//" inside a string here for a comment.
        write(QStringLiteral("gut.json"),
            QByteArray("{\"format\":\"qvdazevodiro-einstellungen\",\"einstellungen\":"
                       "{\"baseUrl\":\"http:/"
                       "/127.0.0.1:9\",\"serviceUser\":\"terminal\"}}"));
        // An empty file, 4096 bytes computed from their index, and a 50 MB file give three imports
        // that are no export.
        write(QStringLiteral("leer.json"), {});
        QByteArray binary(4096, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 151 + 7) % 256);
        write(QStringLiteral("binär.json"), binary);
        // Sparse: 50 MB that take no room on the disk.
        QFile huge(path(QStringLiteral("riesig.json")));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(50 * 1024 * 1024));
        // A plain file that a row later passes as a profile folder.
        write(QStringLiteral("eine Datei"), "kein Ordner");

        // Only named here; the first import creates it.
        _profile = path(QStringLiteral("Profil"));
        QCOMPARE(
            runTerminal({ "--profile", _profile, "--import-settings", path("gut.json") }).exitCode,
            0);
        // The secret goes in on standard input, ended by a line break.
        QCOMPARE(runTerminal({ "--profile", _profile, "--set-secret", "service_password" },
                     kPassword.toUtf8() + '\n')
                     .exitCode,
            0);
        QCOMPARE(storedPassword(_profile), std::optional(kPassword));
    }

    void refusedWithAReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("reason");

        const QString good = path(QStringLiteral("gut.json"));
        QTest::newRow("profile is a file")
            << QStringList{ "--profile", path("eine Datei"), "--import-settings", good }
            << QByteArray() << QStringLiteral("Profilordner ist eine Datei: ");
        // Under /proc the Linux kernel lets no folder be created.
        QTest::newRow("profile cannot be made")
            << QStringList{ "--profile", "/proc/qvdazevodiro-profil", "--import-settings", good }
            << QByteArray() << QStringLiteral("Profilordner nicht anlegbar: ");
        QTest::newRow("import file missing")
            << QStringList{ "--profile", _profile, "--import-settings", path("fehlt.json") }
            << QByteArray() << QStringLiteral("Datei nicht lesbar: ");
        for (const char *name : { "leer.json", "binär.json", "riesig.json" }) {
            QTest::newRow(qPrintable(QStringLiteral("import %1").arg(QString::fromUtf8(name))))
                << QStringList{ "--profile", _profile, "--import-settings",
                       path(QString::fromUtf8(name)) }
                << QByteArray()
                << QStringLiteral("Das ist keine Einstellungsdatei dieses Terminals.");
        }
        QTest::newRow("secret of unknown name")
            << QStringList{ "--profile", _profile, "--set-secret", "passwort" }
            << QByteArray("neu\n") << QStringLiteral("Unbekanntes Geheimnis \"passwort\"");
        QTest::newRow("secret without a value")
            << QStringList{ "--profile", _profile, "--set-secret", "service_password" }
            << QByteArray("\n")
            << QStringLiteral("Kein Wert auf der Standardeingabe — nichts gespeichert.");
        // The reason is only the start of the previous row's text, so both empty inputs may give
        // the same line.
        QTest::newRow("secret without any input")
            << QStringList{ "--profile", _profile, "--set-secret", "service_password" }
            << QByteArray() << QStringLiteral("Kein Wert auf der Standardeingabe");
    }

    // Snapshots the preferences and the plain file, then runs the program. It demands exit code 1,
    // a single error line that begins with the reason, and both files and the stored secret
    // unchanged.
    void refusedWithAReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, reason);
        const QByteArray preferences = contentOf(_profile + QStringLiteral("/preferences.ini"));
        const QByteArray file = contentOf(path(QStringLiteral("eine Datei")));

        const Run run = runTerminal(arguments, input);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.startsWith(reason), qPrintable(run.errors));
        QVERIFY2(!run.errors.contains('\n'), qPrintable(run.errors));

        QCOMPARE(contentOf(_profile + QStringLiteral("/preferences.ini")), preferences);
        QCOMPARE(contentOf(path(QStringLiteral("eine Datei"))), file);
        QCOMPARE(storedPassword(_profile), std::optional(kPassword));
    }

    // A profile folder with spaces and non-ASCII letters must be created and get the imported base
    // URL in its preferences.ini.
    void profileWithSpacesAndUmlauts()
    {
        const QString profile = path(QStringLiteral("Terminal Pförtner Süd"));
        const Run run = runTerminal(
            { "--profile", profile, "--import-settings", path(QStringLiteral("gut.json")) });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
        QVERIFY(
            contentOf(profile + QStringLiteral("/preferences.ini")).contains("http://127.0.0.1:9"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLineInput)
#include "tst_command_line_input.moc"
