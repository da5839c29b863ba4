/*
 * Tests SettingsTransfer, which writes TerminalSettings to an export text and reads such a text
 * back. Export leaves out the three secrets. tryImport accepts either a wrapper object holding the
 * settings under "einstellungen" or a bare settings object, and it needs a non-blank string
 * baseUrl. Missing fields take their defaults, not the current values, while the current secrets
 * carry over unchanged. The tests build imported settings from exports, from hand-made JSON
 * objects, and from a table of malformed inputs.
 */
#include "config/settings_transfer.h"
#include "config/terminal_settings.h"
#include "settings_samples.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// A fixed export time, so the export text is the same on every run and can be compared with the
// stored sample.
const QDateTime kNow(QDate(2026, 8, 17), QTime(10, 15, 30, 250));

// Current settings with a non-default address, kiosk mode on, and three secrets whose strings the
// export must not contain.
TerminalSettings currentWithSecrets()
{
    return TerminalSettings::defaults()
        .withBaseUrl(QStringLiteral("alt:9000"))
        .withKioskMode(true)
        .withServicePassword(QStringLiteral("dienst"))
        .withApiPassword(QStringLiteral("basis"))
        .withApiKey(QStringLiteral("schluessel"));
}

// Copies only the three secrets from source onto target, which is what a correct import should
// yield from an exported target while source is current.
TerminalSettings secretsOf(const TerminalSettings &target, const TerminalSettings &source)
{
    return target.withServicePassword(source.servicePassword())
        .withApiPassword(source.apiPassword())
        .withApiKey(source.apiKey());
}

} // namespace

class TestSettingsTransfer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportOfDefaults()
    {

        QCOMPARE(SettingsTransfer::exportText(TerminalSettings::defaults(), kNow),
            SettingsSamples::defaultsExportText());
    }

    void exportLeavesSecretsOut()
    {
        const QString text = SettingsTransfer::exportText(currentWithSecrets(), kNow);
        QVERIFY(!text.contains(QLatin1String("dienst")));
        QVERIFY(!text.contains(QLatin1String("basis")));
        QVERIFY(!text.contains(QLatin1String("schluessel")));
        // Checks the field names too, not only the values, so an empty secret would not slip into
        // the export unnoticed.
        QVERIFY(!text.contains(QLatin1String("\"servicePassword\"")));
        QVERIFY(!text.contains(QLatin1String("\"apiPassword\"")));
        QVERIFY(!text.contains(QLatin1String("\"apiKey\"")));
    }

    void roundTrip_data()
    {
        QTest::addColumn<TerminalSettings>("exported");

        QTest::newRow("defaults") << TerminalSettings::defaults();
        QTest::newRow("every field changed") << SettingsSamples::changedRecord();
        // Covers quotes, a backslash, a newline, a tab, non-Latin characters, a Windows path and
        // the control character 0x01, all of which the JSON export must escape and read back.
        QTest::newRow("special characters")
            << TerminalSettings::defaults()
                   .withWorkplaceName(QStringLiteral("Halle \"Süd\" \\ Tor 3\n\t€ 😀"))
                   .withLogDirectory(QStringLiteral("C:\\Daten\\Protokolle"))
                   .withHeartbeatPath(QString(QChar(0x01)) + QStringLiteral("/x"))
                   .withKioskMode(true)
                   .withLoginLockSeconds(600);
    }

    void roundTrip()
    {
        QFETCH(TerminalSettings, exported);
        const TerminalSettings current = currentWithSecrets();
        const std::optional<TerminalSettings> imported
            = SettingsTransfer::tryImport(SettingsTransfer::exportText(exported, kNow), current);
        QVERIFY(imported.has_value());
        QVERIFY(*imported == secretsOf(exported, current));
    }

    void missingFieldTakesDefaultNotCurrent()
    {
        const TerminalSettings current = currentWithSecrets();
        QVERIFY(current.kioskMode());
        // The wrapped object starts with kiosk mode on and then drops that key. The current
        // settings also have kiosk mode on, so false can only come from the defaults.
        QJsonObject inner = TerminalSettings::defaults().withKioskMode(true).toJson();
        inner.remove(QLatin1String("kioskMode"));
        QJsonObject file{ { QLatin1String("format"), SettingsTransfer::formatName() },
            { QLatin1String("einstellungen"), inner } };
        const auto imported
            = SettingsTransfer::tryImport(QString::fromUtf8(QJsonDocument(file).toJson()), current);
        QVERIFY(imported.has_value());
        QCOMPARE(imported->kioskMode(), false);
        // The address likewise comes from the defaults the file was built from, not from the
        // current "alt:9000".
        QCOMPARE(imported->baseUrl(), TerminalSettings::defaults().baseUrl());
    }

    void tryImport_data()
    {
        QTest::addColumn<QString>("text");
        // A null QString marks a row that must be rejected; the accepted rows list the baseUrl
        // they must yield.
        QTest::addColumn<QString>("baseUrl"); // null: rejected

        QTest::newRow("bare settings object") << R"({"baseUrl":"neu:9000","themeName":"light"})"
                                              << "neu:9000";
        QTest::newRow("format not examined")
            << R"({"format":"anders","einstellungen":{"baseUrl":"neu"}})"
            << "neu";
        QTest::newRow("address kept as written") << R"({"baseUrl":" neu/ "})"
                                                 << " neu/ ";
        // When "einstellungen" is an object, only its fields are read. If that object lacks
        // baseUrl, the import is rejected even though the outer object has one.
        QTest::newRow("inner object wins")
            << R"({"baseUrl":"aussen","einstellungen":{"baseUrl":"innen"}})"
            << "innen";
        QTest::newRow("inner not an object, outer used")
            << R"({"baseUrl":"aussen","einstellungen":"x"})"
            << "aussen";
        QTest::newRow("inner without address")
            << R"({"baseUrl":"aussen","einstellungen":{"themeName":"light"}})" << QString();
        // A blank, empty or non-string address rejects the whole import instead of falling back to
        // the default address.
        QTest::newRow("blank address") << R"({"baseUrl":"   "})" << QString();
        QTest::newRow("empty address") << R"({"baseUrl":""})" << QString();
        QTest::newRow("address not a text") << R"({"baseUrl":9000})" << QString();
        QTest::newRow("no address") << R"({"themeName":"light"})" << QString();
        // Anything that is not a single JSON object is rejected, including a truncated object.
        QTest::newRow("list") << R"([{"baseUrl":"neu"}])" << QString();
        QTest::newRow("number") << "42" << QString();
        QTest::newRow("text value") << R"("neu")" << QString();
        QTest::newRow("empty text") << "" << QString();
        QTest::newRow("plain text") << "Das ist keine Datei" << QString();
        QTest::newRow("cut off") << R"({"baseUrl":"neu")" << QString();
    }

    void tryImport()
    {
        QFETCH(QString, text);
        QFETCH(QString, baseUrl);

        const auto imported = SettingsTransfer::tryImport(text, currentWithSecrets());
        // Rows whose expected address is null must give std::nullopt. Every other row must give
        // exactly the stored address text, unnormalized.
        QCOMPARE(imported.has_value(), !baseUrl.isNull());
        if (imported)
            QCOMPARE(imported->baseUrl(), baseUrl);
    }

    void secretsInFileAreIgnored()
    {
        const TerminalSettings current = currentWithSecrets();
        const auto imported = SettingsTransfer::tryImport(
            R"({"einstellungen":{"baseUrl":"neu","servicePassword":"x",)"
            R"("apiPassword":"y","apiKey":"z"}})",
            current);
        QVERIFY(imported.has_value());
        // Secrets in the imported file are ignored, and the current secrets are kept.
        QCOMPARE(imported->servicePassword(), current.servicePassword());
        QCOMPARE(imported->apiPassword(), current.apiPassword());
        QCOMPARE(imported->apiKey(), current.apiKey());
    }
};

QTEST_GUILESS_MAIN(TestSettingsTransfer)
#include "tst_settings_transfer.moc"
