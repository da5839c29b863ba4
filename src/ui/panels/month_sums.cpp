/*
 * Lays out the month's hour totals as a row of columns, each a caption over a figure, on a rounded
 * background it paints itself. Worked, due and balance always appear; leave and sick hours appear
 * only when above zero. The balance is success-coloured at zero or more and danger-coloured below
 * zero.
 */
#include "ui/panels/month_sums.h"

#include "format/display_formats.h"
#include "ui/panels/panel_parts.h"
#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

MonthSums::MonthSums(const HourSums &sums, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("monthSums"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    const bool phone = ScreenMetrics::isPhone(parent);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(32);
    // Each call appends one column: a muted caption above the formatted hours in the given colour,
    // at 18 points on phones and 24 otherwise. The object name lets style sheets and tests find
    // the column.
    const auto add
        = [&](const QString &caption, double hours, const QColor &colour, const QString &name) {
              auto *figure = new QWidget(this);
              figure->setObjectName(name);
              auto *column = new QVBoxLayout(figure);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(2);
              column->addWidget(
                  PanelParts::label(caption, palette.textMuted(), 0, QFont::Normal, figure));
              QLabel *value = PanelParts::label(
                  formatHours(hours), colour, phone ? 18 : 24, QFont::Bold, figure);
              value->setObjectName(QStringLiteral("sumValue"));
              column->addWidget(value);
              row->addWidget(figure);
          };
    add(QStringLiteral("Ist"), sums.actual(), palette.interactive(), QStringLiteral("sumActual"));
    add(QStringLiteral("Soll"), sums.target(), palette.text(), QStringLiteral("sumTarget"));
    // A balance of exactly zero counts as positive here, while PanelParts::balanceColour mutes
    // zero.
    add(QStringLiteral("Saldo"), sums.overtime(),
        sums.overtime() >= 0 ? palette.success() : palette.danger(), QStringLiteral("sumBalance"));
    if (sums.vacation() > 0)
        add(QStringLiteral("Urlaub"), sums.vacation(), palette.warning(),
            QStringLiteral("sumVacation"));
    if (sums.sick() > 0)
        add(QStringLiteral("Krank"), sums.sick(), palette.warning(), QStringLiteral("sumSick"));
    // The stretch keeps the columns packed to the left instead of spread across the box.
    row->addStretch(1);
}

void MonthSums::paintEvent(QPaintEvent *)
{
    // Drawn here: a style sheet of its own would style each of its figures anew.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TerminalPalette::of(this).surfaceHigh());
    // The colour is read from the palette on each paint, so a palette change shows at the next
    // repaint.
    painter.drawRoundedRect(rect(), 12, 12);
}
