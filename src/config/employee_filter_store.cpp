/*
 * Reads and writes the employee list's filter in the preferences under three keys. Loading starts
 * from the default filter and overrides each part that is stored. An unreadable store or any
 * malformed value makes the whole load fall back to the default filter with a warning, rather than
 * mixing stored and default parts. Saving writes all three keys, syncs, and warns when the store
 * reports a problem.
 */
#include "config/employee_filter_store.h"

#include "platform/app_paths.h"

#include <QDebug>
#include <QSettings>
#include <QVariant>

#include <optional>

namespace {

/// A stored flag as QSettings writes it; none for anything else.
std::optional<bool> flagOf(const QVariant &value)
{
    // A native bool passes as is; otherwise only the exact texts "true" and "false" count, so "1"
    // or "True" gives none.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString statusText(const QSettings &preferences)
{
    // Any status other than a format error is reported as no access.
    const QString problem = preferences.status() == QSettings::FormatError
        ? QStringLiteral("ungültiges Format")
        : QStringLiteral("kein Zugriff");
    return QStringLiteral("%1 (%2)").arg(problem, preferences.fileName());
}

void reportUnreadable(const QString &error)
{
    qWarning().noquote()
        << QStringLiteral("Filter der Mitarbeiterliste nicht lesbar: %1").arg(error);
}

} // namespace

EmployeeFilter EmployeeFilterStore::load()
{
    const auto preferences = AppPaths::openPreferences();
    if (preferences->status() != QSettings::NoError) {
        reportUnreadable(statusText(*preferences));
        return {};
    }
    const EmployeeFilter defaults;
    EmployeeVisibility visibility = defaults.visibility();
    const QVariant code = preferences->value(visibilityKey());
    if (code.isValid()) {
        bool number = false;
        // The code goes through text, so both a stored integer and its string form such as "2"
        // parse, while "x" fails.
        const int value = code.toString().toInt(&number);
        if (!number) {
            reportUnreadable(QStringLiteral("%1 ist keine Zahl").arg(visibilityKey()));
            return {};
        }
        visibility = employeeVisibilityFromCode(value);
    }
    // Flags and keys share their index: 0 is worktime-only and 1 is present-only, matching the
    // constructor's argument order.
    bool flags[] = { defaults.worktimeOnly(), defaults.presentOnly() };
    const QString keys[] = { worktimeOnlyKey(), presentOnlyKey() };
    for (int i = 0; i < 2; ++i) {
        const QVariant stored = preferences->value(keys[i]);
        if (!stored.isValid())
            continue;
        const std::optional<bool> flag = flagOf(stored);
        if (!flag) {
            reportUnreadable(QStringLiteral("%1 ist kein Schalter").arg(keys[i]));
            return {};
        }
        flags[i] = *flag;
    }
    return EmployeeFilter(visibility, flags[0], flags[1]);
}

void EmployeeFilterStore::save(const EmployeeFilter &filter)
{
    const auto preferences = AppPaths::openPreferences();
    preferences->setValue(visibilityKey(), employeeVisibilityCode(filter.visibility()));
    preferences->setValue(worktimeOnlyKey(), filter.worktimeOnly());
    preferences->setValue(presentOnlyKey(), filter.presentOnly());
    preferences->sync();
    if (preferences->status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("Filter der Mitarbeiterliste nicht speicherbar: %1")
                                    .arg(statusText(*preferences));
    }
}
