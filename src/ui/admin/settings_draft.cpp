/*
 * Converts between a TerminalSettings record and the page's editable draft. of() fills the draft
 * through takeImported and then adds the service password. takeImported leaves the password alone,
 * so an import keeps the password that was typed. On the way in, numeric settings become decimal
 * text. applyTo starts from `current`, sets each value through the record's with-calls, parses the
 * number texts with numberOr and trims addresses, paths, the user and the timezone.
 */
#include "ui/admin/settings_draft.h"

namespace {

/// The whole text as a number; anything else is `fallback`.
qint64 numberOr(const QString &text, qint64 fallback)
{
    // The text is trimmed and then parsed as a whole. " 45 " gives 45. An empty text, "4a" or a
    // number beyond the qint64 range leaves ok false and yields the fallback.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

SettingsDraft SettingsDraft::of(const TerminalSettings &settings)
{
    SettingsDraft draft;
    draft.takeImported(settings);
    // The password is set only here and not in takeImported, which is why an import does not
    // overwrite it.
    draft.servicePassword = settings.servicePassword();
    return draft;
}

void SettingsDraft::takeImported(const TerminalSettings &imported)
{
    baseUrl = imported.baseUrl();
    serviceUser = imported.serviceUser();
    // Numbers are stored as their digits, so 60 becomes "60", the text the field shows and edits.
    checkInterval = QString::number(imported.connectionCheckSeconds());
    workplaceNr = imported.workplaceNr();
    workplaceName = imported.workplaceName();
    timezone = imported.timezone();
    themeName = imported.themeName();
    showLogo = imported.showLogo();
    logoPath = imported.logoPath();
    kioskMode = imported.kioskMode();
    nfcEnabled = imported.nfcEnabled();
    soundEnabled = imported.soundEnabled();
    keyClickEnabled = imported.keyClickEnabled();
    showPhoto = imported.showPhoto();
    farewellSymbols = imported.farewellSymbols();
    requirePassword = imported.requirePassword();
    loginLockEnabled = imported.loginLockEnabled();
    loginLockTries = QString::number(imported.loginLockTries());
    loginLockSeconds = QString::number(imported.loginLockSeconds());
    showAccountButton = imported.showAccountButton();
    showWeekButton = imported.showWeekButton();
    showMonthButton = imported.showMonthButton();
    showCorrectionButton = imported.showCorrectionButton();
    presenceBoardEnabled = imported.presenceBoardEnabled();
    dimAfter = QString::number(imported.dimAfterMinutes());
    sessionTimeout = QString::number(imported.sessionTimeoutSeconds());
    photoDirectory = imported.photoDirectory();
    logEnabled = imported.logEnabled();
    logDaily = imported.logDaily();
    logDirectory = imported.logDirectory();
    updateFeed = imported.updateFeedUrl();
    heartbeat = imported.heartbeatPath();
}

TerminalSettings SettingsDraft::applyTo(const TerminalSettings &current) const
{
    // The fallbacks are 60 for the check interval, 3 tries, 30 lock seconds, 0 dim minutes and 30
    // session seconds. For example, an emptied check-interval field becomes 60. The password,
    // workplace number and name, theme and logo path are passed untrimmed.
    return current.withBaseUrl(TerminalSettings::normalizeBaseUrl(baseUrl))
        .withServiceUser(serviceUser.trimmed())
        .withServicePassword(servicePassword)
        .withConnectionCheckSeconds(numberOr(checkInterval, 60))
        .withWorkplaceNr(workplaceNr)
        .withWorkplaceName(workplaceName)
        .withTimezone(timezone.trimmed())
        .withThemeName(themeName)
        .withShowLogo(showLogo)
        .withLogoPath(logoPath)
        .withKioskMode(kioskMode)
        .withNfcEnabled(nfcEnabled)
        .withSoundEnabled(soundEnabled)
        .withKeyClickEnabled(keyClickEnabled)
        .withShowPhoto(showPhoto)
        .withFarewellSymbols(farewellSymbols)
        .withRequirePassword(requirePassword)
        .withLoginLockEnabled(loginLockEnabled)
        .withLoginLockTries(numberOr(loginLockTries, 3))
        .withLoginLockSeconds(numberOr(loginLockSeconds, 30))
        .withShowAccountButton(showAccountButton)
        .withShowWeekButton(showWeekButton)
        .withShowMonthButton(showMonthButton)
        .withShowCorrectionButton(showCorrectionButton)
        .withPresenceBoardEnabled(presenceBoardEnabled)
        .withDimAfterMinutes(numberOr(dimAfter, 0))
        .withSessionTimeoutSeconds(numberOr(sessionTimeout, 30))
        .withPhotoDirectory(photoDirectory.trimmed())
        .withLogEnabled(logEnabled)
        .withLogDaily(logDaily)
        .withLogDirectory(logDirectory.trimmed())
        .withUpdateFeedUrl(updateFeed.trimmed())
        .withHeartbeatPath(heartbeat.trimmed());
}
