#pragma once

#include "config/ordered_json_object.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

/// Everything an administrator can set on the terminal, as one immutable value.
///
/// Every change makes a new record through the `with…()` methods; the settings controller
/// replaces its current record whole. The three secrets (`servicePassword`, `apiPassword`,
/// `apiKey`) live in the record at run time but never in its JSON form; the settings store
/// keeps them in the secure store. The record does not clamp or validate its values.
class TerminalSettings
{
public:
    /// The defaults record.
    TerminalSettings() = default;

    /// The record a terminal without stored settings runs with.
    static const TerminalSettings &defaults();
    /// User name of the service account this installation books with unless set otherwise.
    static QString defaultServiceUser();

    /// Never fails on content: every field that is missing or of the wrong JSON type falls
    /// back to its default (texts that may be empty fall back to ""). The secrets are always
    /// "" in the result, also when the object holds such keys.
    static TerminalSettings fromJson(const QJsonObject &json);

    /// Trims, puts "http://" in front when no scheme is given and removes trailing slashes.
    /// An empty text stays empty.
    static QString normalizeBaseUrl(const QString &text);

    /// The 34 persisted fields (all but the secrets) in their fixed key order.
    OrderedJsonObject toOrderedJson() const;
    /// The persisted fields as a QJsonObject. Note that QJsonObject sorts its keys; where
    /// the key order matters (storage, comparison) use toJsonText().
    QJsonObject toJson() const;
    /// The persisted fields as compact JSON text (no white space) in the fixed key order.
    /// This is the form kept in the preferences store and compared by sameValuesAs().
    QByteArray toJsonText() const;

    /// True when any of the address, the accounts or their secrets differ.
    bool connectionDiffersFrom(const TerminalSettings &other) const;
    /// True when the secrets and the JSON texts of both records are equal.
    bool sameValuesAs(const TerminalSettings &other) const;

    bool operator==(const TerminalSettings &other) const = default;

    QString baseUrl() const { return _baseUrl; }
    QString serviceUser() const { return _serviceUser; }
    QString servicePassword() const { return _servicePassword; }
    QString apiUser() const { return _apiUser; }
    QString apiPassword() const { return _apiPassword; }
    QString apiKey() const { return _apiKey; }
    QString workplaceNr() const { return _workplaceNr; }
    QString workplaceName() const { return _workplaceName; }
    QString timezone() const { return _timezone; }
    qint64 stampMode() const { return _stampMode; }
    QString photoDirectory() const { return _photoDirectory; }
    qint64 sessionTimeoutSeconds() const { return _sessionTimeoutSeconds; }
    bool kioskMode() const { return _kioskMode; }
    QString themeName() const { return _themeName; }
    QString logoPath() const { return _logoPath; }
    bool showLogo() const { return _showLogo; }
    bool nfcEnabled() const { return _nfcEnabled; }
    QString logDirectory() const { return _logDirectory; }
    bool logEnabled() const { return _logEnabled; }
    qint64 dimAfterMinutes() const { return _dimAfterMinutes; }
    bool soundEnabled() const { return _soundEnabled; }
    bool logDaily() const { return _logDaily; }
    bool keyClickEnabled() const { return _keyClickEnabled; }
    bool presenceBoardEnabled() const { return _presenceBoardEnabled; }
    bool showAccountButton() const { return _showAccountButton; }
    bool showWeekButton() const { return _showWeekButton; }
    bool showMonthButton() const { return _showMonthButton; }
    bool showCorrectionButton() const { return _showCorrectionButton; }
    bool requirePassword() const { return _requirePassword; }
    bool loginLockEnabled() const { return _loginLockEnabled; }
    qint64 loginLockTries() const { return _loginLockTries; }
    qint64 loginLockSeconds() const { return _loginLockSeconds; }
    QString updateFeedUrl() const { return _updateFeedUrl; }
    QString heartbeatPath() const { return _heartbeatPath; }
    bool showPhoto() const { return _showPhoto; }
    bool farewellSymbols() const { return _farewellSymbols; }
    qint64 connectionCheckSeconds() const { return _connectionCheckSeconds; }

    bool usesApiKey() const { return !_apiKey.isEmpty(); }
    bool usesApiLogin() const { return !_apiUser.isEmpty(); }
    /// Address, service user and service password are all set; without them the terminal
    /// neither logs in nor checks the connection.
    bool isComplete() const;
    /// `logDirectory`, or the default log directory when it is empty (which may be empty
    /// itself).
    QString effectiveLogDirectory() const;
    std::chrono::seconds sessionTimeout() const
    {
        return std::chrono::seconds(_sessionTimeoutSeconds);
    }
    /// None when `dimAfterMinutes` is below 1 (never dim).
    std::optional<std::chrono::minutes> dimAfter() const;
    std::chrono::seconds connectionCheckInterval() const
    {
        return std::chrono::seconds(_connectionCheckSeconds);
    }
    /// The check interval while offline: `connectionCheckSeconds`, but at most 30 seconds.
    std::chrono::seconds connectionRetryInterval() const;

    // The stamp mode has no with-method: no page edits it, it only travels through JSON.
    TerminalSettings withBaseUrl(QString value) const;
    TerminalSettings withServiceUser(QString value) const;
    TerminalSettings withServicePassword(QString value) const;
    TerminalSettings withApiUser(QString value) const;
    TerminalSettings withApiPassword(QString value) const;
    TerminalSettings withApiKey(QString value) const;
    TerminalSettings withWorkplaceNr(QString value) const;
    TerminalSettings withWorkplaceName(QString value) const;
    TerminalSettings withTimezone(QString value) const;
    TerminalSettings withPhotoDirectory(QString value) const;
    TerminalSettings withSessionTimeoutSeconds(qint64 value) const;
    TerminalSettings withKioskMode(bool value) const;
    TerminalSettings withThemeName(QString value) const;
    TerminalSettings withLogoPath(QString value) const;
    TerminalSettings withShowLogo(bool value) const;
    TerminalSettings withNfcEnabled(bool value) const;
    TerminalSettings withLogDirectory(QString value) const;
    TerminalSettings withLogEnabled(bool value) const;
    TerminalSettings withDimAfterMinutes(qint64 value) const;
    TerminalSettings withSoundEnabled(bool value) const;
    TerminalSettings withLogDaily(bool value) const;
    TerminalSettings withKeyClickEnabled(bool value) const;
    TerminalSettings withPresenceBoardEnabled(bool value) const;
    TerminalSettings withShowAccountButton(bool value) const;
    TerminalSettings withShowWeekButton(bool value) const;
    TerminalSettings withShowMonthButton(bool value) const;
    TerminalSettings withShowCorrectionButton(bool value) const;
    TerminalSettings withRequirePassword(bool value) const;
    TerminalSettings withLoginLockEnabled(bool value) const;
    TerminalSettings withLoginLockTries(qint64 value) const;
    TerminalSettings withLoginLockSeconds(qint64 value) const;
    TerminalSettings withUpdateFeedUrl(QString value) const;
    TerminalSettings withHeartbeatPath(QString value) const;
    TerminalSettings withShowPhoto(bool value) const;
    TerminalSettings withFarewellSymbols(bool value) const;
    TerminalSettings withConnectionCheckSeconds(qint64 value) const;

private:
    QString _baseUrl = QStringLiteral("http://127.0.0.1:9000");
    QString _serviceUser = defaultServiceUser();
    QString _servicePassword;
    QString _apiUser;
    QString _apiPassword;
    QString _apiKey;
    QString _workplaceNr;
    QString _workplaceName;
    QString _timezone = QStringLiteral("Europe/Berlin");
    qint64 _stampMode = 0;
    QString _photoDirectory;
    qint64 _sessionTimeoutSeconds = 30;
    bool _kioskMode = false;
    QString _themeName = QStringLiteral("dark");
    QString _logoPath;
    bool _showLogo = true;
    bool _nfcEnabled = false;
    QString _logDirectory;
    bool _logEnabled = true;
    qint64 _dimAfterMinutes = 5;
    bool _soundEnabled = true;
    bool _logDaily = true;
    bool _keyClickEnabled = true;
    bool _presenceBoardEnabled = false;
    bool _showAccountButton = true;
    bool _showWeekButton = true;
    bool _showMonthButton = true;
    bool _showCorrectionButton = false;
    bool _requirePassword = false;
    bool _loginLockEnabled = true;
    qint64 _loginLockTries = 3;
    qint64 _loginLockSeconds = 30;
    QString _updateFeedUrl;
    QString _heartbeatPath;
    bool _showPhoto = true;
    bool _farewellSymbols = true;
    qint64 _connectionCheckSeconds = 60;
};
