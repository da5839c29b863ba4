#include "ui/panels/figure_strip.h"

#include "ui/theme/screen_metrics.h"
#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

bool isDark(const TerminalPalette &palette)
{
    return palette.background().lightnessF() < 0.5;
}

} // namespace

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
    return onColor(boxColour());
}

void FigureStrip::setFigures(const QList<Figure> &figures)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    qDeleteAll(_cells);
    _cells.clear();
    setVisible(!figures.isEmpty());
    if (figures.isEmpty())
        return;

    const TerminalPalette palette = TerminalPalette::of(this);
    const bool phone = ScreenMetrics::isPhone(this);
    const QColor box = boxColour();
    const QColor inkColour = ink();
    setStyleSheet(isDark(palette)
            ? QStringLiteral("QFrame#figureStrip { background: %1; border: 1px solid %2;"
                             " border-radius: 16px; }")
                  .arg(box.name(), palette.outline().name())
            : QStringLiteral("QFrame#figureStrip { background: %1; border: none;"
                             " border-radius: 16px; }")
                  .arg(box.name()));
    row->setContentsMargins(phone ? 14 : 20, phone ? 12 : 16, phone ? 14 : 20, phone ? 12 : 16);
    row->setSpacing(phone ? 12 : 20);

    QColor caption = inkColour;
    caption.setAlphaF(0.65);
    for (const Figure &figure : figures) {
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("figureCell"));
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto *label = new QLabel(figure.label, cell);
        label->setObjectName(QStringLiteral("figureLabel"));
        QFont labelFont = label->font();
        labelFont.setPointSize(phone ? 12 : 15);
        label->setFont(labelFont);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                 .arg(caption.name(QColor::HexArgb)));
        auto *value = new QLabel(figure.value, cell);
        value->setObjectName(QStringLiteral("figureValue"));
        QFont valueFont = value->font();
        valueFont.setPointSize(phone ? 20 : 28);
        valueFont.setBold(true);
        value->setFont(valueFont);
        const QColor valueColour = figure.colour ? readableOn(*figure.colour, box) : inkColour;
        value->setProperty("figureColour", valueColour);
        value->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                 .arg(valueColour.name()));
        column->addWidget(label);
        column->addWidget(value);
        row->addWidget(cell, 1);
        _cells.append(cell);
    }
}
