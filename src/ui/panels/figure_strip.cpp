/*
 * Builds and paints a rounded box that holds a row of caption and value pairs. setFigures throws
 * away the previous cells and lays out one equally stretched cell per Figure, with margins,
 * spacing and font sizes chosen for phone or larger screens. paintEvent then draws the box behind
 * them. boxColour and ink read the widget's palette on every call, so the cells and the painted
 * box agree as long as the palette has not changed between setFigures and the paint. In a dark
 * palette the box takes surfaceHigh and a one-pixel outline; in a light one it takes the fixed
 * lightThemeBox.
 */
#include "ui/panels/figure_strip.h"

#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/ink_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A palette counts as dark when its background lightness is below one half: 0.3 is dark, 0.5 is
// not.
bool isDark(const TerminalPalette &palette)
{
    return palette.background().lightnessF() < 0.5;
}

} // namespace

// The strip starts hidden and only setFigures shows it; the margins set here are replaced there on
// every call.
FigureStrip::FigureStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("figureStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(20);
    hide();
}

QColor FigureStrip::boxColour() const
{
    const TerminalPalette palette = TerminalPalette::of(this);
    return isDark(palette) ? palette.surfaceHigh() : lightThemeBox();
}

QColor FigureStrip::ink() const
{
    // The ink follows from the box colour, so a theme change that alters the box also alters the
    // text colour.
    return onColor(boxColour());
}

void FigureStrip::setFigures(const QList<Figure> &figures)
{
    // The cast relies on the constructor having installed a QHBoxLayout as the layout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    // Deleting a cell widget also takes it out of the row, so the row is empty before the new
    // cells go in.
    qDeleteAll(_cells);
    _cells.clear();
    setVisible(!figures.isEmpty());
    if (figures.isEmpty())
        return;

    const bool phone = ScreenMetrics::isPhone(this);
    const QColor box = boxColour();
    const QColor inkColour = ink();
    // The outline of the dark theme's box lies inside it, around the figures.
    const int outline = isDark(TerminalPalette::of(this)) ? 1 : 0;
    // The margins grow by the outline width so that the figures keep their distance from the drawn
    // line: dark on desktop gives 21 across and 17 down, light on a phone gives 14 and 12.
    const int across = (phone ? 14 : 20) + outline;
    const int down = (phone ? 12 : 16) + outline;
    row->setContentsMargins(across, down, across, down);
    row->setSpacing(phone ? 12 : 20);

    QColor caption = inkColour;
    // Captions use the ink at 65 percent opacity, so they read weaker than the values.
    caption.setAlphaF(0.65);
    for (const Figure &figure : figures) {
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("figureCell"));
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new InkLabel(figure.label, caption, cell);
        label->setObjectName(QStringLiteral("figureLabel"));
        QFont labelFont = label->font();
        labelFont.setPointSize(phone ? 12 : 15);
        label->setFont(labelFont);
        // A figure's own colour is adjusted by readableOn against the box; a figure without a
        // colour uses the plain ink.
        const QColor valueColour = figure.colour ? readableOn(*figure.colour, box) : inkColour;
        auto *value = new InkLabel(figure.value, valueColour, cell);
        value->setObjectName(QStringLiteral("figureValue"));
        QFont valueFont = value->font();
        valueFont.setPointSize(phone ? 20 : 28);
        valueFont.setBold(true);
        value->setFont(valueFont);
        value->setProperty("figureColour", valueColour);
        column->addWidget(label);
        column->addWidget(value);
        // Every cell gets stretch 1, which is what splits the width equally among the figures.
        row->addWidget(cell, 1);
        _cells.append(cell);
    }
}

void FigureStrip::paintEvent(QPaintEvent *)
{
    // Drawn here rather than by a style sheet of its own, which would style every figure
    // of the strip anew.
    const TerminalPalette palette = TerminalPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(boxColour());
    if (isDark(palette)) {
        // A one-pixel outline on the pixel grid.
        painter.setPen(QPen(palette.outline(), 1));
        // The half-pixel inset centres the one-pixel pen on pixel rows and columns and keeps the
        // stroke inside the widget rectangle instead of half clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect(), 16, 16);
    }
}
