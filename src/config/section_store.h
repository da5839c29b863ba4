#pragma once

#include <QSet>
#include <QString>

/// Which sections of the settings page are folded, by their titles as shown, kept in the
/// preferences across openings and restarts.
class SectionStore
{
public:
    static QString preferencesKey() { return QStringLiteral("settings_collapsed_sections"); }

    /// The stored titles; an empty set when none are stored or the preferences are unreadable.
    static QSet<QString> load();
    /// Failures are printed, never passed on: the folding is a convenience.
    static void save(const QSet<QString> &folded);
};
