/*
 * Detects wall-clock times that fall inside a repeated hour of the configured time zone and
 * produces a log note that names the UTC offset in effect.
 */
#include "services/wall_clock_check.h"

#include <cstdlib>

namespace {

constexpr int kHour = 3600;

} // namespace

WallClockCheck::WallClockCheck(SettingsSource settings)
    : _settings(std::move(settings))
{ }

bool WallClockCheck::isRepeatedWallClock(const QDateTime &time) const
{
    const QTimeZone zone = _zone();
    const auto offset = [&zone](const QDateTime &at) { return zone.offsetFromUtc(at); };
    // Example: an offset of 7200 now and 3600 an hour later marks the first pass; 3600 now and
    // 7200 an hour earlier marks the second. Only a shift of exactly one hour is recognised.
    const int now = offset(time);
    return offset(time.addSecs(kHour)) == now - kHour
        || offset(time.addSecs(-kHour)) == now + kHour;
}

std::optional<QString> WallClockCheck::ambiguousTimeNote(const QDateTime &time) const
{
    if (!isRepeatedWallClock(time))
        return std::nullopt;
    return QStringLiteral("Zeitumstellung: Diese Uhrzeit kommt heute Nacht zweimal vor. Gebucht "
                          "wurde die Stunde mit %1. Die Buchung muss gegebenenfalls von Hand "
                          "geprüft werden.")
        .arg(describeOffset(_zone().offsetFromUtc(time)));
}

QString WallClockCheck::describeOffset(int offsetSeconds)
{
    // Example: -10800 gives 180 minutes and UTC-03:00; 19800 gives UTC+05:30.
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QTimeZone WallClockCheck::_zone() const
{
    // The zone is read on every call, so a changed setting applies at once. A name that gives no
    // valid zone falls back to the system zone.
    const QTimeZone configured(_settings().timezone().toUtf8());
    return configured.isValid() ? configured : QTimeZone::systemTimeZone();
}
