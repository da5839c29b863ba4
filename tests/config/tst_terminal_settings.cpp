/*
 * Tests TerminalSettings, an immutable value whose with-methods return changed copies. It covers
 * the stored JSON form that toJson, toJsonText and fromJson produce, and how fromJson tolerates
 * wrong types. It also covers address normalization, the intervals derived from the stored
 * numbers, and the two comparisons. Secrets never appear in the JSON form, so round trips are
 * compared against a copy with the secrets cleared. Fixed sample texts and records come from
 * SettingsSamples.
 */
#include "config/terminal_settings.h"
#include "platform/app_paths.h"
#include "settings_samples.h"
#include "test_profile.h"

#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Bad test data stops the whole run through qFatal instead of failing only one test, since any
// later check on it would be meaningless.
QJsonObject parseObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("test data is no JSON object: %s", text.constData());
    return document.object();
}

// fromJson never fills the secrets, so an expected round-trip result must have them cleared.
TerminalSettings withoutSecrets(const TerminalSettings &settings)
{
    return settings.withServicePassword(QString()).withApiPassword(QString()).withApiKey(QString());
}

// Changes exactly the named field. The integer field is raised by one, so it always differs from
// its value in settings; an unknown name stops the run.
TerminalSettings changeOne(const TerminalSettings &settings, const QString &field)
{
    const QString other = QStringLiteral("anders");
    if (field == u"baseUrl")
        return settings.withBaseUrl(other);
    if (field == u"serviceUser")
        return settings.withServiceUser(other);
    if (field == u"servicePassword")
        return settings.withServicePassword(other);
    if (field == u"apiUser")
        return settings.withApiUser(other);
    if (field == u"apiPassword")
        return settings.withApiPassword(other);
    if (field == u"apiKey")
        return settings.withApiKey(other);
    if (field == u"workplaceNr")
        return settings.withWorkplaceNr(other);
    if (field == u"themeName")
        return settings.withThemeName(other);
    if (field == u"sessionTimeoutSeconds")
        return settings.withSessionTimeoutSeconds(settings.sessionTimeoutSeconds() + 1);
    qFatal("unknown field in test data");
}

} // namespace

class TestTerminalSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsInStoredForm()
    {
        const TerminalSettings &defaults = TerminalSettings::defaults();
        QCOMPARE(defaults.toJsonText(), SettingsSamples::defaultsStoredText());
        QVERIFY(defaults.servicePassword().isEmpty());
        QVERIFY(defaults.apiPassword().isEmpty());
        QVERIFY(defaults.apiKey().isEmpty());
        // A default-constructed value must equal defaults(), so both ways of getting a fresh value
        // agree.
        QVERIFY(TerminalSettings() == defaults);
    }

    void everyWithMethodSetsItsField()
    {
        const TerminalSettings changed = SettingsSamples::changedRecord();
        QCOMPARE(changed.toJsonText(), SettingsSamples::changedStoredText());
        QCOMPARE(changed.servicePassword(), QStringLiteral("s3cret"));
        QCOMPARE(changed.apiPassword(), QStringLiteral("pa\"ss"));
        QCOMPARE(changed.apiKey(), QStringLiteral("key-1"));
    }

    void toJsonHoldsPersistedFieldsOnly()
    {
        const QJsonObject json = SettingsSamples::changedRecord().toJson();
        // 34 persisted fields, none of them a secret; any new persisted field must raise this
        // count and update the sample text.
        QCOMPARE(json.size(), 34);
        QVERIFY(!json.contains(QLatin1String("servicePassword")));
        QVERIFY(!json.contains(QLatin1String("apiPassword")));
        QVERIFY(!json.contains(QLatin1String("apiKey")));
        QCOMPARE(json, parseObject(SettingsSamples::changedStoredText()));
    }

    void roundTripKeepsPersistedFields()
    {
        const TerminalSettings changed = SettingsSamples::changedRecord();
        QVERIFY(TerminalSettings::fromJson(changed.toJson()) == withoutSecrets(changed));
        // Checks both paths: from the object directly, and through the text form parsed again.
        QVERIFY(TerminalSettings::fromJson(parseObject(changed.toJsonText()))
            == withoutSecrets(changed));
        QCOMPARE(TerminalSettings::fromJson(changed.toJson()).stampMode(), 3);
    }

    void fromJsonOfEmptyObjectIsDefaults()
    {
        QVERIFY(TerminalSettings::fromJson(QJsonObject()) == TerminalSettings::defaults());
        // Unknown keys are ignored, and key matching is case-sensitive, so "baseurl" does not set
        // baseUrl.
        QVERIFY(TerminalSettings::fromJson(parseObject(R"({"unbekannt":1,"baseurl":"x"})"))
            == TerminalSettings::defaults());
    }

    void fromJsonTolerance_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        // expected is read back through toJson, so it is the stored form of the field after
        // fromJson. A wrong type or value leaves that field's default, such as 30 for
        // sessionTimeoutSeconds.
        QTest::addColumn<QJsonValue>("expected");

        QTest::newRow("integer taken") << QByteArray(R"({"sessionTimeoutSeconds":45})")
                                       << "sessionTimeoutSeconds" << QJsonValue(45);
        // Numbers must be whole and fit in 64 bits: 45.5 and 1e300 both keep their defaults, while
        // -1 is accepted as is.
        QTest::newRow("fraction keeps default") << QByteArray(R"({"sessionTimeoutSeconds":45.5})")
                                                << "sessionTimeoutSeconds" << QJsonValue(30);
        QTest::newRow("beyond 64 bits keeps default")
            << QByteArray(R"({"dimAfterMinutes":1e300})") << "dimAfterMinutes" << QJsonValue(5);
        QTest::newRow("integer as text keeps default")
            << QByteArray(R"({"loginLockTries":"7"})") << "loginLockTries" << QJsonValue(3);
        QTest::newRow("negative integer taken")
            << QByteArray(R"({"dimAfterMinutes":-1})") << "dimAfterMinutes" << QJsonValue(-1);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row shows the
        // integer is read exactly and not through a double.
        QTest::newRow("64-bit integer exact")
            << QByteArray(R"({"loginLockSeconds":9007199254740993})") << "loginLockSeconds"
            << QJsonValue(qint64(9007199254740993));
        QTest::newRow("stamp mode taken")
            << QByteArray(R"({"stampMode":2})") << "stampMode" << QJsonValue(2);
        QTest::newRow("flag taken")
            << QByteArray(R"({"kioskMode":true})") << "kioskMode" << QJsonValue(true);
        // Flags accept only JSON booleans; "true", 0 and null keep the default.
        QTest::newRow("flag as text keeps default")
            << QByteArray(R"({"kioskMode":"true"})") << "kioskMode" << QJsonValue(false);
        QTest::newRow("flag as number keeps default")
            << QByteArray(R"({"showLogo":0})") << "showLogo" << QJsonValue(true);
        QTest::newRow("flag null keeps default")
            << QByteArray(R"({"showLogo":null})") << "showLogo" << QJsonValue(true);
        // Empty strings keep the default for address, service user, time zone and theme. Other
        // strings are taken unchanged, including surrounding blanks and a trailing slash.
        QTest::newRow("empty address keeps default")
            << QByteArray(R"({"baseUrl":""})") << "baseUrl" << QJsonValue("http://127.0.0.1:9000");
        QTest::newRow("address as number keeps default") << QByteArray(
            R"({"baseUrl":9000})") << "baseUrl" << QJsonValue("http://127.0.0.1:9000");
        QTest::newRow("address taken as stored") << QByteArray(R"({"baseUrl":" zeit.example/ "})")
                                                 << "baseUrl" << QJsonValue(" zeit.example/ ");
        QTest::newRow("empty service user keeps default")
            << QByteArray(R"({"serviceUser":""})") << "serviceUser" << QJsonValue("terminal");
        QTest::newRow("empty time zone keeps default")
            << QByteArray(R"({"timezone":""})") << "timezone" << QJsonValue("Europe/Berlin");
        QTest::newRow("empty theme keeps default")
            << QByteArray(R"({"themeName":""})") << "themeName" << QJsonValue("dark");
        QTest::newRow("workplace taken")
            << QByteArray(R"({"workplaceNr":"{X}"})") << "workplaceNr" << QJsonValue("{X}");
        // The log directory defaults to empty, so an empty string, null or a number all end up as
        // "". The logo path behaves the same for a number.
        QTest::newRow("empty log directory stays empty")
            << QByteArray(R"({"logDirectory":""})") << "logDirectory" << QJsonValue("");
        QTest::newRow("log directory taken") << QByteArray(R"({"logDirectory":"/var/log/qv"})")
                                             << "logDirectory" << QJsonValue("/var/log/qv");
        QTest::newRow("log directory null is empty")
            << QByteArray(R"({"logDirectory":null})") << "logDirectory" << QJsonValue("");
        QTest::newRow("logo path as number is empty")
            << QByteArray(R"({"logoPath":3})") << "logoPath" << QJsonValue("");
        QTest::newRow("heartbeat path taken")
            << QByteArray(R"({"heartbeatPath":"C:\\qv\\hb.json"})") << "heartbeatPath"
            << QJsonValue("C:\\qv\\hb.json");
    }

    void fromJsonTolerance()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QJsonValue, expected);

        const TerminalSettings settings = TerminalSettings::fromJson(parseObject(json));
        QCOMPARE(settings.toJson().value(field), expected);
    }

    void fromJsonIgnoresSecrets()
    {
        const TerminalSettings settings = TerminalSettings::fromJson(
            parseObject(R"({"servicePassword":"a","apiPassword":"b","apiKey":"c","apiUser":"u"})"));
        QCOMPARE(settings.servicePassword(), QString());
        QCOMPARE(settings.apiPassword(), QString());
        QCOMPARE(settings.apiKey(), QString());
        QCOMPARE(settings.apiUser(), QStringLiteral("u"));
    }

    void normalizeBaseUrl_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("blanks, no scheme, slash") << " 192.168.1.10:9000/ "
                                                  << "http://192.168.1.10:9000";
        QTest::newRow("scheme kept") << "https://zeit.example"
                                     << "https://zeit.example";
        QTest::newRow("several slashes") << "http://host:9000///"
                                         << "http://host:9000";
        QTest::newRow("path kept") << "host/base/"
                                   << "http://host/base";
        QTest::newRow("other scheme kept") << "ftp://host"
                                           << "ftp://host";
        QTest::newRow("tabs and line breaks") << "\thost\n"
                                              << "http://host";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
    }

    void normalizeBaseUrl()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TerminalSettings::normalizeBaseUrl(input), expected);
    }

    void retryInterval_data()
    {
        QTest::addColumn<qint64>("checkSeconds");
        QTest::addColumn<qint64>("retrySeconds");

        // The retry interval equals the check interval up to 30 seconds and is 30 above that: 10
        // gives 10, while 60 and 3600 give 30.
        QTest::newRow("10") << qint64(10) << qint64(10);
        QTest::newRow("30") << qint64(30) << qint64(30);
        QTest::newRow("60") << qint64(60) << qint64(30);
        QTest::newRow("3600") << qint64(3600) << qint64(30);
    }

    void retryInterval()
    {
        QFETCH(qint64, checkSeconds);
        QFETCH(qint64, retrySeconds);
        const TerminalSettings settings
            = TerminalSettings::defaults().withConnectionCheckSeconds(checkSeconds);
        QCOMPARE(settings.connectionRetryInterval(), std::chrono::seconds(retrySeconds));
        QCOMPARE(settings.connectionCheckInterval(), std::chrono::seconds(checkSeconds));
    }

    void dimAfter_data()
    {
        QTest::addColumn<qint64>("minutes");
        // The -1 column value means dimAfter must return std::nullopt. Zero and negative minutes
        // both mean never, and positive minutes come back unchanged.
        QTest::addColumn<qint64>("expected"); // -1: never

        QTest::newRow("0 never") << qint64(0) << qint64(-1);
        QTest::newRow("negative never") << qint64(-5) << qint64(-1);
        QTest::newRow("1") << qint64(1) << qint64(1);
        QTest::newRow("15") << qint64(15) << qint64(15);
    }

    void dimAfter()
    {
        QFETCH(qint64, minutes);
        QFETCH(qint64, expected);
        const auto dim = TerminalSettings::defaults().withDimAfterMinutes(minutes).dimAfter();
        if (expected < 0)
            QVERIFY(!dim.has_value());
        else
            QCOMPARE(dim, std::optional(std::chrono::minutes(expected)));
    }

    void derivedAccountValues()
    {
        const TerminalSettings complete = TerminalSettings::defaults().withServicePassword("pw");
        QVERIFY(complete.isComplete());
        // The defaults are incomplete because the service password is empty. Clearing the address
        // or the service user also makes a value incomplete.
        QVERIFY(!TerminalSettings::defaults().isComplete());
        QVERIFY(!complete.withBaseUrl(QString()).isComplete());
        QVERIFY(!complete.withServiceUser(QString()).isComplete());

        QVERIFY(!TerminalSettings::defaults().usesApiKey());
        QVERIFY(!TerminalSettings::defaults().usesApiLogin());
        QVERIFY(complete.withApiKey("k").usesApiKey());
        QVERIFY(complete.withApiUser("u").usesApiLogin());
        // The API login depends on the API user: a password alone does not turn it on.
        QVERIFY(!complete.withApiPassword("p").usesApiLogin());

        QCOMPARE(TerminalSettings::defaults().withSessionTimeoutSeconds(45).sessionTimeout(), 45s);
    }

    void effectiveLogDirectory()
    {
        // The profile is needed because the default log directory lies under the test profile's
        // path. An empty log directory falls back to it, and a set one is used as is.
        const TestProfile profile;
        QCOMPARE(
            TerminalSettings::defaults().effectiveLogDirectory(), AppPaths::defaultLogDirectory());
        QVERIFY(TerminalSettings::defaults().effectiveLogDirectory().startsWith(profile.path()));
        QCOMPARE(
            TerminalSettings::defaults().withLogDirectory("/var/log/qv").effectiveLogDirectory(),
            QStringLiteral("/var/log/qv"));
    }

    void comparisons_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("connectionDiffers");
        QTest::addColumn<bool>("sameValues");

        // connectionDiffers is true for the three account fields, the address and the three
        // secrets, and false for the rest. Every single-field change, secrets included, must make
        // sameValuesAs false.
        QTest::newRow("workplace") << "workplaceNr" << false << false;
        QTest::newRow("theme") << "themeName" << false << false;
        QTest::newRow("integer") << "sessionTimeoutSeconds" << false << false;
        QTest::newRow("address") << "baseUrl" << true << false;
        QTest::newRow("service user") << "serviceUser" << true << false;
        QTest::newRow("service password") << "servicePassword" << true << false;
        QTest::newRow("api user") << "apiUser" << true << false;
        QTest::newRow("api password") << "apiPassword" << true << false;
        QTest::newRow("api key") << "apiKey" << true << false;
    }

    void comparisons()
    {
        QFETCH(QString, field);
        QFETCH(bool, connectionDiffers);
        QFETCH(bool, sameValues);

        const TerminalSettings base = SettingsSamples::changedRecord();
        const TerminalSettings other = changeOne(base, field);
        // Both calls are checked, so connectionDiffersFrom must give the same answer in either
        // direction.
        QCOMPARE(other.connectionDiffersFrom(base), connectionDiffers);
        QCOMPARE(base.connectionDiffersFrom(other), connectionDiffers);
        QCOMPARE(other.sameValuesAs(base), sameValues);
        QVERIFY(!base.connectionDiffersFrom(base));
        QVERIFY(base.sameValuesAs(SettingsSamples::changedRecord()));
    }
};

QTEST_GUILESS_MAIN(TestTerminalSettings)
#include "tst_terminal_settings.moc"
