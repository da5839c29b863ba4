// A terminal's settings carried to another terminal: saved into the preferences and the real
// secure store on one profile, exported, and imported on a second profile by the terminal
// program itself (`--import-settings`), as a site rolls out many terminals.

#include "config/keychain_secure_store.h"
#include "config/settings_controller.h"
#include "config/settings_transfer.h"
#include "platform/app_paths.h"
#include "settings_samples.h"
#include "util/blocking_wait.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Distinct secrets, overriding those in changedRecord(), so the export text can be searched for
// each of these exact values.
const QString kServicePassword = QStringLiteral("Dienst-Kennwort-7c1");
const QString kApiPassword = QStringLiteral("Basis-Kennwort-93d");
const QString kApiKey = QStringLiteral("Schluessel-5e08");

// Switches the process-wide profile before loading, so the preferences and the keyring service
// follow it until cleanup() resets it.
std::unique_ptr<SettingsController> loadProfile(const QString &profile)
{
    AppPaths::setProfile(profile);
    return blockingWait(SettingsController::load(std::make_shared<KeychainSecureStore>()));
}

} // namespace

class TestSettingsRoundTrip : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _folder;

    QString path(const QString &name) const { return _folder.filePath(name); }

    // Starts the program named in QV_TERMINAL_PROGRAM with stdin closed and waits up to 60
    // seconds; gives -1 on timeout or crash, otherwise the exit code, and stderr is collected only
    // once the program has finished.
    int runTerminal(const QStringList &arguments, QString *errors) const
    {
        QProcess terminal;
        terminal.start(qEnvironmentVariable("QV_TERMINAL_PROGRAM"), arguments);
        terminal.closeWriteChannel();
        if (!terminal.waitForFinished(60000))
            return -1;
        *errors = QString::fromUtf8(terminal.readAllStandardError());
        // A crashed process can still report an exit code of 0, hence the check of the exit status
        // first.
        return terminal.exitStatus() == QProcess::NormalExit ? terminal.exitCode() : -1;
    }

private Q_SLOTS:
    // An empty profile returns AppPaths to its normal profile after each test.
    void cleanup() { AppPaths::setProfile(QString()); }

    void exportImportsIntoTheSameSettingsOnAnotherProfile()
    {
        const TerminalSettings original = SettingsSamples::changedRecord()
                                              .withServicePassword(kServicePassword)
                                              .withApiPassword(kApiPassword)
                                              .withApiKey(kApiKey);
        const QString first = path(QStringLiteral("erstes Terminal"));
        const QString second = path(QStringLiteral("zweites Terminal"));
        {
            std::unique_ptr<SettingsController> controller = loadProfile(first);
            blockingWait(controller->save(original));
        }
        const QString exportFile = path(QStringLiteral("einstellungen.json"));
        {
            std::unique_ptr<SettingsController> saved = loadProfile(first);
            // The reload reads from the preferences and the keyring, so this checks that the save
            // stored everything, secrets included.
            QVERIFY(saved->current().sameValuesAs(original));
            QFile file(exportFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(SettingsTransfer::exportText(saved->current(), QDateTime::currentDateTime())
                           .toUtf8());
        }
        QFile written(exportFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        // None of the secrets may appear in the export, checked in their UTF-8 form.
        for (const QString &secret : { kServicePassword, kApiPassword, kApiKey })
            QVERIFY2(!text.contains(secret.toUtf8()), qPrintable(secret));

        QString errors;
        // The import runs in a separate process on the second profile, so no state in this process
        // can carry values over; it must exit with 0 and write nothing to stderr.
        QCOMPARE(runTerminal({ QStringLiteral("--profile"), second,
                                 QStringLiteral("--import-settings"), exportFile },
                     &errors),
            0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        // The second terminal has every plain value and none of the first one's secrets.
        const TerminalSettings imported = loadProfile(second)->current();
        QVERIFY(imported.servicePassword().isEmpty());
        QVERIFY(imported.apiPassword().isEmpty());
        QVERIFY(imported.apiKey().isEmpty());
        // Once the secrets are added back, the imported record must match the original, so every
        // plain value arrived.
        QVERIFY(imported.withServicePassword(kServicePassword)
                    .withApiPassword(kApiPassword)
                    .withApiKey(kApiKey)
                    .sameValuesAs(original));
        // The first terminal keeps its secrets in the secure store.
        QVERIFY(loadProfile(first)->current().sameValuesAs(original));
    }

    void importKeepsTheSecretsAlreadyStored()
    {
        const QString profile = path(QStringLiteral("mit Kennwort"));
        {
            std::unique_ptr<SettingsController> controller = loadProfile(profile);
            blockingWait(controller->save(
                TerminalSettings::defaults().withServicePassword(kServicePassword)));
        }
        const QString exportFile = path(QStringLiteral("andere.json"));
        QFile file(exportFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This export carries changedRecord()'s plain values; the profile already holds
        // kServicePassword.
        file.write(SettingsTransfer::exportText(
            SettingsSamples::changedRecord(), QDateTime::currentDateTime())
                       .toUtf8());
        file.close();

        QString errors;
        QCOMPARE(runTerminal({ QStringLiteral("--profile"), profile,
                                 QStringLiteral("--import-settings"), exportFile },
                     &errors),
            0);
        const TerminalSettings now = loadProfile(profile)->current();
        // The import kept the service password already stored in the secure store.
        QCOMPARE(now.servicePassword(), kServicePassword);
        // API password and key are taken from the result itself, so only the service password and
        // the plain values are compared.
        QVERIFY(now.sameValuesAs(SettingsSamples::changedRecord()
                                     .withServicePassword(kServicePassword)
                                     .withApiPassword(now.apiPassword())
                                     .withApiKey(now.apiKey())));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRoundTrip)
#include "tst_settings_round_trip.moc"
