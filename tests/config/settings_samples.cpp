/*
 * Supplies the fixed texts and records the configuration tests compare against: the stored JSON of
 * the defaults, the export file of the defaults, a record with every field moved off its default,
 * and that record's stored JSON. The stored texts are compact single-line JSON in a fixed key
 * order, so a byte comparison also checks that order. changedRecord() and changedStoredText() must
 * be kept in step field by field.
 */
#include "settings_samples.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray SettingsSamples::defaultsStoredText()
{
    // Adjacent raw literals join into one line; the service password, API password and API key do
    // not appear, so the stored form carries only the plain values, in the order the writer must
    // produce.
    return R"({"baseUrl":"http://127.0.0.1:9000","serviceUser":"terminal","apiUser":"",)"
           R"("workplaceNr":"","workplaceName":"","timezone":"Europe/Berlin","stampMode":0,)"
           R"("photoDirectory":"","sessionTimeoutSeconds":30,"kioskMode":false,"themeName":"dark",)"
           R"("logoPath":"","showLogo":true,"nfcEnabled":false,"logDirectory":"","logEnabled":true,)"
           R"("dimAfterMinutes":5,"soundEnabled":true,"logDaily":true,"keyClickEnabled":true,)"
           R"("presenceBoardEnabled":false,"showAccountButton":true,"showWeekButton":true,)"
           R"("showMonthButton":true,"showCorrectionButton":false,"requirePassword":false,)"
           R"("farewellSymbols":true,"connectionCheckSeconds":60,"loginLockEnabled":true,)"
           R"("loginLockTries":3,"loginLockSeconds":30,"updateFeedUrl":"","heartbeatPath":"",)"
           R"("showPhoto":true})";
}

QString SettingsSamples::defaultsExportText()
{
    // The export holds the same plain values under "einstellungen", next to a format tag and a
    // timestamp with milliseconds, indented by two spaces and ending in a newline; any change in
    // indentation or in that final newline breaks a text comparison.
    return QStringLiteral(R"({
  "format": "qvdazevodiro-einstellungen",
  "stand": "2026-08-17T10:15:30.250",
  "einstellungen": {
    "baseUrl": "http://127.0.0.1:9000",
    "serviceUser": "terminal",
    "apiUser": "",
    "workplaceNr": "",
    "workplaceName": "",
    "timezone": "Europe/Berlin",
    "stampMode": 0,
    "photoDirectory": "",
    "sessionTimeoutSeconds": 30,
    "kioskMode": false,
    "themeName": "dark",
    "logoPath": "",
    "showLogo": true,
    "nfcEnabled": false,
    "logDirectory": "",
    "logEnabled": true,
    "dimAfterMinutes": 5,
    "soundEnabled": true,
    "logDaily": true,
    "keyClickEnabled": true,
    "presenceBoardEnabled": false,
    "showAccountButton": true,
    "showWeekButton": true,
    "showMonthButton": true,
    "showCorrectionButton": false,
    "requirePassword": false,
    "farewellSymbols": true,
    "connectionCheckSeconds": 60,
    "loginLockEnabled": true,
    "loginLockTries": 3,
    "loginLockSeconds": 30,
    "updateFeedUrl": "",
    "heartbeatPath": "",
    "showPhoto": true
  }
}
)");
}

TerminalSettings SettingsSamples::changedRecord()
{
    // Starting from JSON that sets only stampMode relies on fromJson filling every other field
    // with its default; the with-chain must then leave stampMode at 3, as changedStoredText()
    // expects.
    return TerminalSettings::fromJson(QJsonDocument::fromJson(R"({"stampMode":3})").object())
        .withBaseUrl(QStringLiteral("https://zeit.example:8443"))
        .withServiceUser(QStringLiteral("stempel"))
        .withServicePassword(QStringLiteral("s3cret"))
        .withApiUser(QStringLiteral("proxy"))
        .withApiPassword(QStringLiteral("pa\"ss"))
        .withApiKey(QStringLiteral("key-1"))
        .withWorkplaceNr(QStringLiteral("{A1B2C3D4-0000-0000-0000-000000000001}"))
        .withWorkplaceName(QStringLiteral("Halle \"Süd\" \\ Tor 3"))
        .withTimezone(QStringLiteral("Europe/Vienna"))
        .withPhotoDirectory(QStringLiteral("/srv/fotos"))
        .withSessionTimeoutSeconds(45)
        .withKioskMode(true)
        .withThemeName(QStringLiteral("light"))
        .withLogoPath(QStringLiteral("/srv/logo.png"))
        .withShowLogo(false)
        .withNfcEnabled(true)
        .withLogDirectory(QStringLiteral("/var/log/qv"))
        .withLogEnabled(false)
        .withDimAfterMinutes(0)
        .withSoundEnabled(false)
        .withLogDaily(false)
        .withKeyClickEnabled(false)
        .withPresenceBoardEnabled(true)
        .withShowAccountButton(false)
        .withShowWeekButton(false)
        .withShowMonthButton(false)
        .withShowCorrectionButton(true)
        .withRequirePassword(true)
        .withLoginLockEnabled(false)
        .withLoginLockTries(10)
        .withLoginLockSeconds(600)
        .withUpdateFeedUrl(QStringLiteral("https://updates.example/feed.json"))
        .withHeartbeatPath(QStringLiteral("/run/qv/heartbeat.json"))
        .withShowPhoto(false)
        .withFarewellSymbols(false)
        .withConnectionCheckSeconds(3600);
}

QByteArray SettingsSamples::changedStoredText()
{
    // The three secrets set in changedRecord() are absent here, as in the defaults text, and the
    // workplace name's quote and backslash appear escaped as \" and \\.
    return R"({"baseUrl":"https://zeit.example:8443","serviceUser":"stempel","apiUser":"proxy",)"
           R"("workplaceNr":"{A1B2C3D4-0000-0000-0000-000000000001}",)"
           R"("workplaceName":"Halle \"Süd\" \\ Tor 3","timezone":"Europe/Vienna","stampMode":3,)"
           R"("photoDirectory":"/srv/fotos","sessionTimeoutSeconds":45,"kioskMode":true,)"
           R"("themeName":"light","logoPath":"/srv/logo.png","showLogo":false,"nfcEnabled":true,)"
           R"("logDirectory":"/var/log/qv","logEnabled":false,"dimAfterMinutes":0,)"
           R"("soundEnabled":false,"logDaily":false,"keyClickEnabled":false,)"
           R"("presenceBoardEnabled":true,"showAccountButton":false,"showWeekButton":false,)"
           R"("showMonthButton":false,"showCorrectionButton":true,"requirePassword":true,)"
           R"("farewellSymbols":false,"connectionCheckSeconds":3600,"loginLockEnabled":false,)"
           R"("loginLockTries":10,"loginLockSeconds":600,)"
           R"("updateFeedUrl":"https://updates.example/feed.json",)"
           R"("heartbeatPath":"/run/qv/heartbeat.json","showPhoto":false})";
}
