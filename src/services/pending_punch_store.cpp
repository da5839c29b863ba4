#include "services/pending_punch_store.h"

#include "config/json_text.h"
#include "platform/app_paths.h"
#include "services/punch_journal.h"

#include <QDebug>
#include <QHash>
#include <QSettings>
#include <QStringList>

#include <optional>

namespace {

QString describeStatus(const QSettings &settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        break;
    case QSettings::AccessError:
        return QStringLiteral("Zugriffsfehler bei %1").arg(settings.fileName());
    case QSettings::FormatError:
        return QStringLiteral("Formatfehler in %1").arg(settings.fileName());
    }
    return settings.fileName();
}

void warnUnreadable(const QString &error)
{
    qWarning().noquote() << QStringLiteral("Wartende Buchungen nicht lesbar: %1").arg(error);
}

/// The stored punches, or none when the store itself cannot be read.
std::optional<QList<PendingPunch>> read(const QSettings &settings, const QDateTime &readAt)
{
    if (settings.status() != QSettings::NoError) {
        warnUnreadable(describeStatus(settings));
        return std::nullopt;
    }
    const QStringList texts = settings.value(PendingPunchStore::key()).toStringList();
    QList<PendingPunch> punches;
    punches.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QString error;
        const std::optional<QJsonValue> value = JsonText::decode(texts[i].toUtf8(), &error);
        if (!value) {
            warnUnreadable(QStringLiteral("Eintrag %1: %2").arg(i + 1).arg(error));
            continue;
        }
        if (!value->isObject()) {
            warnUnreadable(QStringLiteral("Eintrag %1: kein JSON-Objekt").arg(i + 1));
            continue;
        }
        punches.append(PendingPunch::fromJson(value->toObject(), readAt));
    }
    return punches;
}

/// Writes the list and waits for the file; on failure the value before the change is put
/// back, so that neither this process nor a later write of another key brings the unsaved
/// list to disk after all.
bool write(QSettings &settings, const QList<PendingPunch> &punches)
{
    const QString key = PendingPunchStore::key();
    const bool hadValue = settings.contains(key);
    const QVariant previous = settings.value(key);
    if (punches.isEmpty()) {
        settings.remove(key);
    } else {
        QStringList texts;
        texts.reserve(punches.size());
        for (const PendingPunch &punch : punches)
            texts.append(QString::fromUtf8(punch.toJsonText()));
        settings.setValue(key, texts);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qWarning().noquote()
        << QStringLiteral("Wartende Buchungen nicht speicherbar: %1").arg(describeStatus(settings));
    if (hadValue)
        settings.setValue(key, previous);
    else
        settings.remove(key);
    return false;
}

/// The punches without those of the journal lines; each line takes out one punch, the
/// oldest one with its text.
QList<PendingPunch> withoutDone(const QList<PendingPunch> &punches, const QList<QByteArray> &done)
{
    QHash<QByteArray, int> open;
    for (const QByteArray &line : done)
        ++open[line];
    QList<PendingPunch> left;
    left.reserve(punches.size());
    for (const PendingPunch &punch : punches) {
        const auto found = open.find(punch.toJsonText());
        if (found != open.end() && found.value() > 0)
            --found.value();
        else
            left.append(punch);
    }
    return left;
}

/// The stored punches without the journal's, or none when the store cannot be read.
std::optional<QList<PendingPunch>> readQueue(
    const QSettings &settings, const QDateTime &readAt, const QList<QByteArray> &done)
{
    std::optional<QList<PendingPunch>> punches = read(settings, readAt);
    if (punches && !done.isEmpty())
        *punches = withoutDone(*punches, done);
    return punches;
}

/// Writes the list; once it is on disk the journal's punches are in it no more.
bool writeQueue(QSettings &settings, const QList<PendingPunch> &punches, bool journalInUse)
{
    if (!write(settings, punches))
        return false;
    // A journal that stays behind only holds punches that are no longer stored.
    if (journalInUse)
        (void)PunchJournal().clear();
    return true;
}

} // namespace

QString PendingPunchStore::key()
{
    return QStringLiteral("pending_punches");
}

PendingPunchStore::PendingPunchStore(Clock clock)
    : _clock(std::move(clock))
{ }

QList<PendingPunch> PendingPunchStore::load() const
{
    const auto settings = AppPaths::openPreferences();
    const QList<QByteArray> done = PunchJournal().lines();
    const std::optional<QList<PendingPunch>> punches = readQueue(*settings, _clock.now(), done);
    if (!punches)
        return {};
    // A failed write leaves list and journal as they were; together they still give the queue.
    if (!done.isEmpty())
        (void)writeQueue(*settings, *punches, true);
    return *punches;
}

bool PendingPunchStore::add(const PendingPunch &punch) const
{
    const auto settings = AppPaths::openPreferences();
    const QList<QByteArray> done = PunchJournal().lines();
    // A store that cannot be read is not overwritten: the punches in it would be lost.
    std::optional<QList<PendingPunch>> punches = readQueue(*settings, _clock.now(), done);
    if (!punches) {
        qWarning().noquote() << QStringLiteral("Wartende Buchungen nicht speicherbar: %1")
                                    .arg(describeStatus(*settings));
        return false;
    }
    punches->append(punch);
    if (punches->size() > maximumCount)
        punches->remove(0, punches->size() - maximumCount);
    return writeQueue(*settings, *punches, !done.isEmpty());
}

bool PendingPunchStore::save(const QList<PendingPunch> &punches) const
{
    const auto settings = AppPaths::openPreferences();
    return writeQueue(*settings, punches, true);
}

bool PendingPunchStore::clear() const
{
    return save({});
}

bool PendingPunchStore::markDone(const PendingPunch &punch) const
{
    return PunchJournal().append(punch.toJsonText());
}

PendingPunchStore::Split PendingPunchStore::split(const QList<PendingPunch> &punches) const
{
    const QDateTime cutoff = _clock.now().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(maximumAge).count());
    Split result;
    for (const PendingPunch &punch : punches) {
        if (punch.queuedAt() < cutoff)
            result.expired.append(punch);
        else
            result.fresh.append(punch);
    }
    return result;
}
