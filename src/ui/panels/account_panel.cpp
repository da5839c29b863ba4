/*
 * Builds the account panel as one vertical column: a strip of three headline figures on top, then
 * labelled rows, each with a caption and an optional grey note on the left and a large bold value
 * on the right. The constructor decides which rows appear and which colour each value takes.
 * _addRow builds one row and appends it through layout(), so the column layout must be installed
 * before its first call.
 */
#include "ui/panels/account_panel.h"

#include "format/display_formats.h"
#include "ui/panels/figure_strip.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString hoursText(double hours)
{
    // Appends the unit " Std." to whatever formatHours makes of the value; used for every hour row
    // so they share one format.
    return QStringLiteral("%1 Std.").arg(formatHours(hours));
}

QString leaveText(const UserStatus &status)
{
    // The server's own remaining-leave text wins; only when it is empty is the day count formatted
    // with one decimal, e.g. 12.5 gives "12.5 Tage" and 3 gives "3.0 Tage".
    if (!status.vacationLeftText().isEmpty())
        return status.vacationLeftText();
    return QString::number(status.vacationDaysLeft(), 'f', 1) + QStringLiteral(" Tage");
}

} // namespace

AccountPanel::AccountPanel(const UserStatus &status, std::optional<double> unaccountedHours,
    const QString &workplaceName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accountPanel"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    // Zero and positive balances take the success colour and only negative ones danger, e.g. 0 is
    // success and -1.5 is danger.
    const auto balanceColour
        = [&palette](double hours) { return hours >= 0 ? palette.success() : palette.danger(); };
    const bool open = status.hasOpenStamp();
    // With an open stamp the running time is included; the same value feeds both the strip and the
    // "Heute gearbeitet" row so the two always agree.
    const double today = open ? status.totalHoursDayWithCurrent() : status.totalHoursDay();

    // Installed on this widget; _addRow reaches it through layout() rather than a member.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *strip = new FigureStrip(this);
    strip->setFigures({ { QStringLiteral("Heute"), formatHours(today), std::nullopt },
        { QStringLiteral("Diese Woche"), formatHours(status.totalHoursWeek()), std::nullopt },
        { QStringLiteral("Überstunden"), formatHours(status.overtimeHours()),
            balanceColour(status.overtimeHours()) } });
    column->addWidget(strip);
    column->addSpacing(8);

    _addRow(QStringLiteral("todayRow"), QStringLiteral("Heute gearbeitet"), hoursText(today),
        open ? QStringLiteral("inklusive laufender Buchung") : QString());
    _addRow(QStringLiteral("weekRow"), QStringLiteral("Diese Woche"),
        hoursText(status.totalHoursWeek()));
    _addRow(QStringLiteral("overtimeRow"), QStringLiteral("Überstunden gesamt"),
        hoursText(status.overtimeHours()), {}, balanceColour(status.overtimeHours()));
    // The row is left out both when the figure is unknown, because the server could not say, and
    // when it is exactly 0.
    if (unaccountedHours && *unaccountedHours != 0)
        _addRow(QStringLiteral("unaccountedRow"), QStringLiteral("davon noch nicht abgerechnet"),
            hoursText(*unaccountedHours), QStringLiteral("im Überstundenkonto noch nicht verbucht"),
            balanceColour(*unaccountedHours));
    // An empty name means no workplace, so the row is skipped; with an open stamp the note marks
    // it as the running stamp's workplace.
    if (!workplaceName.isEmpty())
        _addRow(QStringLiteral("workplaceRow"), QStringLiteral("Arbeitsplatz"), workplaceName,
            open ? QStringLiteral("laufende Buchung") : QString());
    _addRow(QStringLiteral("leaveRow"), QStringLiteral("Resturlaub"), leaveText(status));
    // Keeps the rows packed at the top when the panel is taller than its content.
    column->addStretch(1);
}

void AccountPanel::_addRow(const QString &name, const QString &label, const QString &value,
    const QString &note, std::optional<QColor> colour)
{
    // The phone check picks smaller margins and fonts: 9 instead of 14 pixels padding, and
    // 15/12/19 instead of 22/15/28 points for caption, note and value.
    const TerminalPalette palette = TerminalPalette::of(this);
    const bool phone = ScreenMetrics::isPhone(this);
    auto *row = new QWidget(this);
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, phone ? 9 : 14, 0, phone ? 9 : 14);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *caption = new QLabel(label, row);
    caption->setObjectName(QStringLiteral("rowLabel"));
    QFont captionFont = caption->font();
    captionFont.setPointSize(phone ? 15 : 22);
    caption->setFont(captionFont);
    texts->addWidget(caption);
    if (!note.isEmpty()) {
        auto *noteLine = new QLabel(note, row);
        noteLine->setObjectName(QStringLiteral("rowNote"));
        QFont noteFont = noteLine->font();
        noteFont.setPointSize(phone ? 12 : 15);
        noteLine->setFont(noteFont);
        noteLine->setStyleSheet(QStringLiteral("color: %1;").arg(palette.textMuted().name()));
        texts->addWidget(noteLine);
    }
    line->addLayout(texts, 1);

    auto *valueLabel = new QLabel(value, row);
    valueLabel->setObjectName(QStringLiteral("rowValue"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont valueFont = valueLabel->font();
    valueFont.setPointSize(phone ? 19 : 28);
    valueFont.setBold(true);
    valueLabel->setFont(valueFont);
    // Rows without a colour of their own use the normal text colour. The colour is also kept in
    // the "valueColour" property so it can be read back without parsing the style sheet.
    const QColor valueColour = colour.value_or(palette.text());
    valueLabel->setProperty("valueColour", valueColour);
    valueLabel->setStyleSheet(QStringLiteral("color: %1;").arg(valueColour.name()));
    line->addWidget(valueLabel);
    layout()->addWidget(row);
}
