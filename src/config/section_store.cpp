/*
 * Keeps the set of folded section titles in the preferences as a string list. Loading gives an
 * empty set when the store is unreadable, and saving warns when it fails.
 */
#include "config/section_store.h"

#include "platform/app_paths.h"

#include <QDebug>
#include <QSettings>
#include <QStringList>

#include <algorithm>

QSet<QString> SectionStore::load()
{
    const auto preferences = AppPaths::openPreferences();
    if (preferences->status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("Zustand der Abschnitte nicht lesbar: %1")
                                    .arg(preferences->fileName());
        return {};
    }
    // An absent key gives an empty list and so an empty set; repeated titles collapse into one.
    const QStringList titles = preferences->value(preferencesKey()).toStringList();
    return QSet<QString>(titles.cbegin(), titles.cend());
}

void SectionStore::save(const QSet<QString> &folded)
{
    QStringList titles(folded.cbegin(), folded.cend());
    // A stable order keeps the preferences file from changing when the set does not.
    std::sort(titles.begin(), titles.end());
    const auto preferences = AppPaths::openPreferences();
    preferences->setValue(preferencesKey(), titles);
    // Syncing writes the file now, so the status checked next reflects this save.
    preferences->sync();
    if (preferences->status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("Zustand der Abschnitte nicht speicherbar: %1")
                                    .arg(preferences->fileName());
    }
}
