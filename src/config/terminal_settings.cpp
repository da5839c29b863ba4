/*
 * Defines the terminal's settings record as an immutable value: each with-method returns a changed
 * copy, fromJson builds a record from stored JSON, and toOrderedJson writes the persisted fields
 * back. Parsing goes field by field and forgives errors. A missing field or one of the wrong JSON
 * type keeps the value of a default-constructed record, so fromJson has no failure path. The three
 * secrets never appear in the JSON, which is why the comparisons handle them separately. A few
 * getters derive durations and paths from the stored numbers and texts.
 */
#include "config/terminal_settings.h"

#include "platform/app_paths.h"

#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

#include <algorithm>

namespace {

/// A stored text that must not be empty; anything else keeps the default.
QString nonEmptyText(const QJsonObject &json, QStringView key, const QString &fallback)
{
    const QJsonValue value = json.value(key);
    // Whitespace counts as content, so " " is taken as given; only "" and non-strings fall back.
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return fallback;
}

/// A stored text that may be empty; anything else is "".
QString anyText(const QJsonObject &json, QStringView key)
{
    // Missing keys and non-strings give "", because QJsonValue::toString() returns an empty string
    // for them; there is no fallback.
    return json.value(key).toString();
}

/// Only a JSON integer counts. QJsonValue reports every number as "double" but keeps whole
/// numbers as integers internally, which the variant form shows; 45.5 or 1e300 keep the
/// default. Qt's parser stores a written 45.0 as the whole number 45, so that one is taken.
qint64 integer(const QJsonObject &json, QStringView key, qint64 fallback)
{
    const QJsonValue value = json.value(key);
    // A numeric string such as "45" keeps the fallback, and so does null; negative whole numbers
    // such as -3 are taken.
    if (!value.isDouble() || value.toVariant().typeId() != QMetaType::LongLong)
        return fallback;
    return value.toInteger();
}

bool flag(const QJsonObject &json, QStringView key, bool fallback)
{
    const QJsonValue value = json.value(key);
    // Only JSON true or false counts; "true", 1 and null keep the fallback.
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace

const TerminalSettings &TerminalSettings::defaults()
{
    // Built once on first use, with thread-safe initialisation as a function-local static; the
    // reference stays valid until the program ends.
    static const TerminalSettings instance;
    return instance;
}

QString TerminalSettings::defaultServiceUser()
{
    return QStringLiteral("terminal");
}

TerminalSettings TerminalSettings::fromJson(const QJsonObject &json)
{
    // Every fallback below is read from this default-constructed record, so a missing field ends
    // up at its default.
    TerminalSettings s;
    // An empty stored baseUrl is treated like a missing one, and the same holds for every
    // nonEmptyText field.
    s._baseUrl = nonEmptyText(json, u"baseUrl", s._baseUrl);
    s._serviceUser = nonEmptyText(json, u"serviceUser", s._serviceUser);
    s._apiUser = nonEmptyText(json, u"apiUser", s._apiUser);
    s._workplaceNr = nonEmptyText(json, u"workplaceNr", s._workplaceNr);
    s._workplaceName = nonEmptyText(json, u"workplaceName", s._workplaceName);
    s._timezone = nonEmptyText(json, u"timezone", s._timezone);
    // Only the whole-number check applies; the value is not limited to known modes here.
    s._stampMode = integer(json, u"stampMode", s._stampMode);
    s._photoDirectory = nonEmptyText(json, u"photoDirectory", s._photoDirectory);
    s._sessionTimeoutSeconds = integer(json, u"sessionTimeoutSeconds", s._sessionTimeoutSeconds);
    s._kioskMode = flag(json, u"kioskMode", s._kioskMode);
    s._themeName = nonEmptyText(json, u"themeName", s._themeName);
    // logoPath and the other anyText fields have no fallback: a missing value clears them to "",
    // whatever the default.
    s._logoPath = anyText(json, u"logoPath");
    s._showLogo = flag(json, u"showLogo", s._showLogo);
    s._nfcEnabled = flag(json, u"nfcEnabled", s._nfcEnabled);
    s._logDirectory = anyText(json, u"logDirectory");
    s._logEnabled = flag(json, u"logEnabled", s._logEnabled);
    s._dimAfterMinutes = integer(json, u"dimAfterMinutes", s._dimAfterMinutes);
    s._soundEnabled = flag(json, u"soundEnabled", s._soundEnabled);
    s._logDaily = flag(json, u"logDaily", s._logDaily);
    s._keyClickEnabled = flag(json, u"keyClickEnabled", s._keyClickEnabled);
    s._presenceBoardEnabled = flag(json, u"presenceBoardEnabled", s._presenceBoardEnabled);
    s._showAccountButton = flag(json, u"showAccountButton", s._showAccountButton);
    s._showWeekButton = flag(json, u"showWeekButton", s._showWeekButton);
    s._showMonthButton = flag(json, u"showMonthButton", s._showMonthButton);
    s._showCorrectionButton = flag(json, u"showCorrectionButton", s._showCorrectionButton);
    s._requirePassword = flag(json, u"requirePassword", s._requirePassword);
    s._farewellSymbols = flag(json, u"farewellSymbols", s._farewellSymbols);
    s._connectionCheckSeconds = integer(json, u"connectionCheckSeconds", s._connectionCheckSeconds);
    s._loginLockEnabled = flag(json, u"loginLockEnabled", s._loginLockEnabled);
    s._loginLockTries = integer(json, u"loginLockTries", s._loginLockTries);
    s._loginLockSeconds = integer(json, u"loginLockSeconds", s._loginLockSeconds);
    s._updateFeedUrl = anyText(json, u"updateFeedUrl");
    s._heartbeatPath = anyText(json, u"heartbeatPath");
    s._showPhoto = flag(json, u"showPhoto", s._showPhoto);
    // The secrets are not read from the JSON and stay as constructed.
    return s;
}

QString TerminalSettings::normalizeBaseUrl(const QString &text)
{
    QString url = text.trimmed();
    // Blank input stays "" rather than becoming a bare scheme.
    if (url.isEmpty())
        return url;
    if (!url.contains(QLatin1String("://")))
        url.prepend(QLatin1String("http://"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

OrderedJsonObject TerminalSettings::toOrderedJson() const
{
    // The secrets are not written, so neither the preferences text nor an export holds them.
    OrderedJsonObject json;
    json.insert(QStringLiteral("baseUrl"), QJsonValue(_baseUrl));
    json.insert(QStringLiteral("serviceUser"), QJsonValue(_serviceUser));
    json.insert(QStringLiteral("apiUser"), QJsonValue(_apiUser));
    json.insert(QStringLiteral("workplaceNr"), QJsonValue(_workplaceNr));
    json.insert(QStringLiteral("workplaceName"), QJsonValue(_workplaceName));
    json.insert(QStringLiteral("timezone"), QJsonValue(_timezone));
    json.insert(QStringLiteral("stampMode"), QJsonValue(_stampMode));
    json.insert(QStringLiteral("photoDirectory"), QJsonValue(_photoDirectory));
    json.insert(QStringLiteral("sessionTimeoutSeconds"), QJsonValue(_sessionTimeoutSeconds));
    json.insert(QStringLiteral("kioskMode"), QJsonValue(_kioskMode));
    json.insert(QStringLiteral("themeName"), QJsonValue(_themeName));
    // An empty logoPath is written as "" and read back as "", while an empty workplaceNr above
    // would be read back as its default.
    json.insert(QStringLiteral("logoPath"), QJsonValue(_logoPath));
    json.insert(QStringLiteral("showLogo"), QJsonValue(_showLogo));
    json.insert(QStringLiteral("nfcEnabled"), QJsonValue(_nfcEnabled));
    json.insert(QStringLiteral("logDirectory"), QJsonValue(_logDirectory));
    json.insert(QStringLiteral("logEnabled"), QJsonValue(_logEnabled));
    json.insert(QStringLiteral("dimAfterMinutes"), QJsonValue(_dimAfterMinutes));
    json.insert(QStringLiteral("soundEnabled"), QJsonValue(_soundEnabled));
    json.insert(QStringLiteral("logDaily"), QJsonValue(_logDaily));
    json.insert(QStringLiteral("keyClickEnabled"), QJsonValue(_keyClickEnabled));
    json.insert(QStringLiteral("presenceBoardEnabled"), QJsonValue(_presenceBoardEnabled));
    json.insert(QStringLiteral("showAccountButton"), QJsonValue(_showAccountButton));
    json.insert(QStringLiteral("showWeekButton"), QJsonValue(_showWeekButton));
    json.insert(QStringLiteral("showMonthButton"), QJsonValue(_showMonthButton));
    json.insert(QStringLiteral("showCorrectionButton"), QJsonValue(_showCorrectionButton));
    json.insert(QStringLiteral("requirePassword"), QJsonValue(_requirePassword));
    json.insert(QStringLiteral("farewellSymbols"), QJsonValue(_farewellSymbols));
    json.insert(QStringLiteral("connectionCheckSeconds"), QJsonValue(_connectionCheckSeconds));
    json.insert(QStringLiteral("loginLockEnabled"), QJsonValue(_loginLockEnabled));
    json.insert(QStringLiteral("loginLockTries"), QJsonValue(_loginLockTries));
    json.insert(QStringLiteral("loginLockSeconds"), QJsonValue(_loginLockSeconds));
    json.insert(QStringLiteral("updateFeedUrl"), QJsonValue(_updateFeedUrl));
    json.insert(QStringLiteral("heartbeatPath"), QJsonValue(_heartbeatPath));
    json.insert(QStringLiteral("showPhoto"), QJsonValue(_showPhoto));
    return json;
}

QJsonObject TerminalSettings::toJson() const
{
    // The same fields as toOrderedJson, as a plain QJsonObject.
    return toOrderedJson().toJsonObject();
}

QByteArray TerminalSettings::toJsonText() const
{
    // SettingsStore keeps this compact text under terminal_settings, and sameValuesAs compares it.
    return toOrderedJson().toCompactText();
}

bool TerminalSettings::connectionDiffersFrom(const TerminalSettings &other) const
{
    // Only the address, the users and their secrets count; a change of workplace, theme or any
    // flag gives false.
    return _baseUrl != other._baseUrl || _serviceUser != other._serviceUser
        || _servicePassword != other._servicePassword || _apiUser != other._apiUser
        || _apiPassword != other._apiPassword || _apiKey != other._apiKey;
}

bool TerminalSettings::sameValuesAs(const TerminalSettings &other) const
{
    // The secrets are compared one by one because toJsonText leaves them out; every other
    // persisted field is compared through the two JSON texts.
    return _servicePassword == other._servicePassword && _apiPassword == other._apiPassword
        && _apiKey == other._apiKey && toJsonText() == other.toJsonText();
}

bool TerminalSettings::isComplete() const
{
    // The API user, password and key are not required, so a record with empty API credentials
    // still counts as complete.
    return !_baseUrl.isEmpty() && !_serviceUser.isEmpty() && !_servicePassword.isEmpty();
}

QString TerminalSettings::effectiveLogDirectory() const
{
    // An empty path falls back to AppPaths::defaultLogDirectory(), so clearing the field brings
    // back the default directory.
    return _logDirectory.isEmpty() ? AppPaths::defaultLogDirectory() : _logDirectory;
}

std::optional<std::chrono::minutes> TerminalSettings::dimAfter() const
{
    // Zero and negative values mean no dimming; 5 gives five minutes.
    if (_dimAfterMinutes < 1)
        return std::nullopt;
    return std::chrono::minutes(_dimAfterMinutes);
}

std::chrono::seconds TerminalSettings::connectionRetryInterval() const
{
    // The check interval is capped at 30 seconds: 10 gives 10 s, and 120 gives 30 s.
    return std::chrono::seconds(std::min<qint64>(_connectionCheckSeconds, 30));
}

TerminalSettings TerminalSettings::withBaseUrl(QString value) const
{
    // Each with-method copies the whole record, secrets included, and changes one field; the
    // original stays as it is.
    TerminalSettings copy = *this;
    // The value is stored as given, without normalizeBaseUrl.
    copy._baseUrl = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withServiceUser(QString value) const
{
    TerminalSettings copy = *this;
    // An empty user name is kept here, but once saved and read back through fromJson it becomes
    // the default again.
    copy._serviceUser = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withServicePassword(QString value) const
{
    TerminalSettings copy = *this;
    // The secrets never go into the JSON; SettingsStore writes them to the secure store instead.
    copy._servicePassword = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withApiUser(QString value) const
{
    TerminalSettings copy = *this;
    // The API user is part of connectionDiffersFrom, so changing it marks the next save as a
    // connection change.
    copy._apiUser = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withApiPassword(QString value) const
{
    TerminalSettings copy = *this;
    // connectionDiffersFrom and sameValuesAs both compare this field, though it is not part of the
    // JSON text.
    copy._apiPassword = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withApiKey(QString value) const
{
    TerminalSettings copy = *this;
    // isComplete() does not need the key, so an empty one still leaves the record complete.
    copy._apiKey = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withWorkplaceNr(QString value) const
{
    TerminalSettings copy = *this;
    // The workplace number is not part of connectionDiffersFrom, so changing it alone never sets
    // connectionChanged.
    copy._workplaceNr = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withWorkplaceName(QString value) const
{
    TerminalSettings copy = *this;
    // Stored empty, this name returns to its default after a save and reload, like every
    // nonEmptyText field.
    copy._workplaceName = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withTimezone(QString value) const
{
    TerminalSettings copy = *this;
    // The zone is kept as free text and is not checked here.
    copy._timezone = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withPhotoDirectory(QString value) const
{
    TerminalSettings copy = *this;
    // Unlike logDirectory, an empty value does not survive a reload, because fromJson restores the
    // default.
    copy._photoDirectory = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withSessionTimeoutSeconds(qint64 value) const
{
    TerminalSettings copy = *this;
    // Any qint64 is accepted; the record applies no range check.
    copy._sessionTimeoutSeconds = value;
    return copy;
}

TerminalSettings TerminalSettings::withKioskMode(bool value) const
{
    TerminalSettings copy = *this;
    // Stored as a JSON bool, the only form flag() reads back.
    copy._kioskMode = value;
    return copy;
}

TerminalSettings TerminalSettings::withThemeName(QString value) const
{
    TerminalSettings copy = *this;
    // The name is not checked against any list here; an empty name returns to the default after a
    // reload.
    copy._themeName = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withLogoPath(QString value) const
{
    TerminalSettings copy = *this;
    // An empty path survives a reload as "", since fromJson reads it with anyText.
    copy._logoPath = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withShowLogo(bool value) const
{
    TerminalSettings copy = *this;
    copy._showLogo = value;
    return copy;
}

TerminalSettings TerminalSettings::withNfcEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._nfcEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withLogDirectory(QString value) const
{
    TerminalSettings copy = *this;
    copy._logDirectory = std::move(value);
    // An empty value makes effectiveLogDirectory() use the default directory.
    return copy;
}

TerminalSettings TerminalSettings::withLogEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._logEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withDimAfterMinutes(qint64 value) const
{
    TerminalSettings copy = *this;
    copy._dimAfterMinutes = value;
    // Values below 1 are kept as given, and dimAfter() reads them as no dimming.
    return copy;
}

TerminalSettings TerminalSettings::withSoundEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._soundEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withLogDaily(bool value) const
{
    TerminalSettings copy = *this;
    copy._logDaily = value;
    return copy;
}

TerminalSettings TerminalSettings::withKeyClickEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._keyClickEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withPresenceBoardEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._presenceBoardEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withShowAccountButton(bool value) const
{
    TerminalSettings copy = *this;
    copy._showAccountButton = value;
    return copy;
}

TerminalSettings TerminalSettings::withShowWeekButton(bool value) const
{
    TerminalSettings copy = *this;
    copy._showWeekButton = value;
    return copy;
}

TerminalSettings TerminalSettings::withShowMonthButton(bool value) const
{
    TerminalSettings copy = *this;
    copy._showMonthButton = value;
    return copy;
}

TerminalSettings TerminalSettings::withShowCorrectionButton(bool value) const
{
    TerminalSettings copy = *this;
    copy._showCorrectionButton = value;
    return copy;
}

TerminalSettings TerminalSettings::withRequirePassword(bool value) const
{
    TerminalSettings copy = *this;
    copy._requirePassword = value;
    return copy;
}

TerminalSettings TerminalSettings::withLoginLockEnabled(bool value) const
{
    TerminalSettings copy = *this;
    copy._loginLockEnabled = value;
    return copy;
}

TerminalSettings TerminalSettings::withLoginLockTries(qint64 value) const
{
    TerminalSettings copy = *this;
    // Accepted as given, zero and negative values included.
    copy._loginLockTries = value;
    return copy;
}

TerminalSettings TerminalSettings::withLoginLockSeconds(qint64 value) const
{
    TerminalSettings copy = *this;
    copy._loginLockSeconds = value;
    return copy;
}

TerminalSettings TerminalSettings::withUpdateFeedUrl(QString value) const
{
    TerminalSettings copy = *this;
    // May be empty; fromJson reads it with anyText, so "" survives a reload.
    copy._updateFeedUrl = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withHeartbeatPath(QString value) const
{
    TerminalSettings copy = *this;
    // An empty path is kept across a reload, as with updateFeedUrl.
    copy._heartbeatPath = std::move(value);
    return copy;
}

TerminalSettings TerminalSettings::withShowPhoto(bool value) const
{
    TerminalSettings copy = *this;
    copy._showPhoto = value;
    return copy;
}

TerminalSettings TerminalSettings::withFarewellSymbols(bool value) const
{
    TerminalSettings copy = *this;
    copy._farewellSymbols = value;
    return copy;
}

TerminalSettings TerminalSettings::withConnectionCheckSeconds(qint64 value) const
{
    TerminalSettings copy = *this;
    // The full value is stored; only connectionRetryInterval() caps it at 30 seconds.
    copy._connectionCheckSeconds = value;
    return copy;
}
