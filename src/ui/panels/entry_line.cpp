/*
 * Draws one stamp pair as a single line. It shows an icon and the time span, coloured for a break,
 * running work or finished work, then the workplace name when one can be found. On wide layouts it
 * adds the device icon and any stamp mode other than work. The static helpers hold these rules;
 * the constructor calls isRunning, timesText and workplaceOf.
 */
#include "ui/panels/entry_line.h"

#include "api/server_values.h"
#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString deviceIcon(StampDevice device)
{
    // An unknown device yields an empty name, which the constructor takes as "no icon".
    switch (device) {
    case StampDevice::pc:
        return QStringLiteral("computer");
    case StampDevice::web:
        return QStringLiteral("network");
    case StampDevice::terminal:
        return QStringLiteral("nfc");
    case StampDevice::manual:
        return QStringLiteral("calendar-edit");
    case StampDevice::unknown:
        break;
    }
    return {};
}

QLabel *iconLabel(const QString &icon, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(TerminalIcon::pixmap(icon, colour, QSize(18, 18)));
    return label;
}

} // namespace

bool EntryLine::isRunning(const WorktimestampPair &pair)
{
    // A pair counts as running when it is marked current or has no end time, so a pair without an
    // end is running even without the flag.
    return pair.isCurrent() || !pair.tillTime();
}

QString EntryLine::timesText(const WorktimestampPair &pair)
{
    // A missing start is formatted from a default QDateTime. The end is read only when the pair is
    // not running, which guarantees an end time exists.
    const QString from = formatTime(pair.fromTime().value_or(QDateTime()));
    const QString till
        = isRunning(pair) ? QStringLiteral("läuft") : formatTime(pair.tillTime().value());
    return QStringLiteral("%1 – %2").arg(from, till);
}

QString EntryLine::workplaceOf(
    const WorktimestampPair &pair, const QMap<QString, QString> &workplaceNames)
{
    // The pair's own name wins. Otherwise the number is looked up in the map ignoring case; an
    // empty number or an empty GUID yields no workplace. The lookup is a linear scan because
    // QMap's own lookup is case-sensitive.
    if (!pair.workplaceName().isEmpty())
        return pair.workplaceName();
    if (pair.workplaceNr().isEmpty() || ServerValues::isEmptyGuid(pair.workplaceNr()))
        return {};
    for (auto it = workplaceNames.begin(); it != workplaceNames.end(); ++it)
        if (it.key().compare(pair.workplaceNr(), Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

EntryLine::EntryLine(const WorktimestampPair &pair, const QMap<QString, QString> &workplaceNames,
    bool narrow, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("entryLine"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool isBreak = pair.stampMode() == StampMode::breakTime;
    const bool running = isRunning(pair);
    // Breaks stay in the warning colour even while running; running work is success, finished work
    // is plain text.
    const QColor colour
        = isBreak ? palette.warning() : (running ? palette.success() : palette.text());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(
        iconLabel(isBreak ? QStringLiteral("coffee") : QStringLiteral("clock"), colour, this));
    QLabel *times = PanelParts::label(
        timesText(pair), colour, 0, running || isBreak ? QFont::DemiBold : QFont::Normal, this);
    times->setObjectName(QStringLiteral("entryTimesLabel"));
    row->addWidget(times);

    const QString workplace = workplaceOf(pair, workplaceNames);
    if (!workplace.isEmpty()) {
        row->addWidget(iconLabel(QStringLiteral("place"), palette.textMuted(), this));
        QLabel *place = PanelParts::label(workplace, palette.textMuted(), 0, QFont::Normal, this);
        place->setObjectName(QStringLiteral("entryWorkplaceLabel"));
        row->addWidget(place);
    }
    if (!narrow) {
        const QString icon = deviceIcon(pair.stampDevice());
        if (!icon.isEmpty()) {
            QLabel *device = iconLabel(icon, palette.textMuted(), this);
            device->setObjectName(QStringLiteral("entryDeviceIcon"));
            device->setToolTip(stampDeviceCaption(pair.stampDevice()));
            row->addWidget(device);
        }
        // Work and unknown modes get no label; any other mode is named beside the device icon.
        if (pair.stampMode() != StampMode::work && pair.stampMode() != StampMode::unknown)
            row->addWidget(PanelParts::label(
                stampModeLabel(pair.stampMode()), palette.textMuted(), 0, QFont::Normal, this));
    }
    row->addStretch(1);
}
