#pragma once

#include "util/clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <chrono>

// The German texts for hours, durations, clock times and dates. Every view that shows such a
// value goes through these functions so that the same value always reads the same. Date-times
// are used with their fields as they are (no time-zone conversion); nothing here fails.

/// "H:MM": sign only below zero, hours without leading zero and not limited to 24.
QString formatMinutes(qint64 minutes);
/// Decimal hours as "H:MM", rounded to the nearest minute (halves away from zero).
QString formatHours(double hours);
/// The whole minutes of the duration as "H:MM"; the rest is dropped towards zero.
QString formatDuration(std::chrono::milliseconds duration);
/// "HH:MM", or "--:--" for an invalid (absent) time.
QString formatTime(const QDateTime &time);
/// "DD.MM.YYYY", the year without padding.
QString formatDate(const QDate &date);
QString formatDate(const QDateTime &time);
/// "Montag, 03.03.2025".
QString formatWeekday(const QDate &date);
QString formatWeekday(const QDateTime &time);
/// "0 Minuten", "1 Minute", "45 Minuten", or from 60 rounded minutes on "1:35 Std.".
QString formatBreakLength(std::chrono::milliseconds duration);
/// "heute 06:58 Uhr" for a stamp of today's calendar date, else "28.02. 17:03 Uhr".
QString formatLastStamp(const QDateTime &time, const Clock &clock = Clock());
/// Time since a past moment as "2:05 Std."; a moment in the future shows its clock time.
QString formatElapsed(const QDateTime &time, const Clock &clock = Clock());
