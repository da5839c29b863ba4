/*
 * Wraps text at a given width into at most _maxLines lines and draws them one line spacing apart,
 * with the last line elided when text is cut. visibleLines does the wrapping for both
 * heightForWidth and paintEvent, so the height a layout reserves matches what is drawn. Setters
 * that change the text or the line limit invalidate the geometry; colour and alignment only
 * repaint.
 */
#include "ui/widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    // Returns early on the same text, so repeated updates with an unchanged message cause no
    // relayout.
    if (text == _text) {
        return;
    }
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setMaxLines(int lines)
{
    // A limit below 1 is raised to 1.
    _maxLines = qMax(1, lines);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor &color)
{
    _color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QStringList ElidedLabel::visibleLines(int width) const
{
    QStringList lines;
    // Empty text or a zero width yields no lines. heightForWidth still reserves one line for this
    // case.
    if (_text.isEmpty() || width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font());
    // Hard line breaks in the text (a message with its detail) are kept.
    const QStringList paragraphs = _text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs.at(p), font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString part = paragraphs.at(p).mid(line.textStart(), line.textLength());
            // When one slot is left, everything from this line to the end of the paragraph is
            // elided into it. If that rest fits but later paragraphs follow, " …" is appended and
            // elided, so the cut still shows. Example: two lines and the text "A\nB\nC" give "A"
            // and then "B …".
            if (lines.size() == _maxLines - 1) {
                const QString rest = paragraphs.at(p).mid(line.textStart());
                const bool more = p + 1 < paragraphs.size();
                const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
                lines.append(more && shown == rest
                        ? metrics.elidedText(rest + QStringLiteral(" …"), Qt::ElideRight, width)
                        : shown);
                layout.endLayout();
                return lines;
            }
            // Trimmed to drop the spaces left at the wrap point.
            lines.append(part.trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

int ElidedLabel::heightForWidth(int width) const
{
    const int count = qMax<qsizetype>(1, visibleLines(width).size());
    return count * QFontMetrics(font()).lineSpacing();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Prefers the single-line width of the whole text plus 2, but never more than 600.
    const int width = qMin(metrics.horizontalAdvance(_text) + 2, 600);
    return { width, heightForWidth(width) };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { 40, QFontMetrics(font()).lineSpacing() };
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    const int spacing = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString &line : visibleLines(width())) {
        painter.drawText(
            QRect(0, y, width(), spacing), int(_alignment & Qt::AlignHorizontal_Mask), line);
        y += spacing;
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
