/*
 * Renders one API check result as a row: a verdict icon in the verdict's colour, a rich-text line
 * with a bold title and muted result text, an optional hint in a tinted box, and the duration on
 * the right for slow checks. The static iconOf and colorOf map a verdict to an icon name and a
 * palette colour.
 */
#include "ui/admin/api_result_line.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "ui/widgets/tinted_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ApiResultLine::ApiResultLine(const ApiCheckResult &result, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("apiResultLine"));
    // One colour serves both the icon and the tint of the hint box.
    const QColor color = colorOf(result.verdict, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("apiResultIconLabel"));
    icon->setPixmap(TerminalIcon::icon(iconOf(result.verdict), color).pixmap(20, 20));
    // Top alignment keeps the icon beside the first line when the text wraps.
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);

    auto *column = new QVBoxLayout;
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("apiResultTextLabel"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // Title and text are HTML-escaped, so markup characters in them show literally in the
    // rich-text label.
    text->setText(
        QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"color:%2\">%3</span>")
            .arg(result.title.toHtmlEscaped(), TerminalPalette::of(this).textMuted().name(),
                result.text.toHtmlEscaped()));
    column->addWidget(text);
    if (result.hasHint()) {
        auto *box = new TintedBox(this);
        box->setObjectName(QStringLiteral("apiResultHintBox"));
        box->setColor(color);
        box->setFillOpacity(0.12);
        auto *boxLayout = new QVBoxLayout(box);
        auto *hint = new QLabel(result.hint, box);
        hint->setObjectName(QStringLiteral("apiResultHintLabel"));
        hint->setWordWrap(true);
        // The hint can be selected with the mouse, for example to copy it.
        hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxLayout->addWidget(hint);
        column->addWidget(box);
    }
    row->addLayout(column, 1);

    // duration_cast truncates: 400.9 ms becomes 400 and is hidden, while 401.2 ms shows as "401
    // ms".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(result.duration);
    if (millis.count() > quickMillis) {
        auto *duration = new QLabel(QStringLiteral("%1 ms").arg(millis.count()), this);
        duration->setObjectName(QStringLiteral("apiResultDurationLabel"));
        QFont figures = duration->font();
        // A style hint plus a generic family ask for digits of equal width, so durations line up
        // from one result to the next.
        figures.setStyleHint(QFont::Monospace);
        figures.setFamily(QStringLiteral("monospace"));
        duration->setFont(figures);
        duration->setAlignment(Qt::AlignTop | Qt::AlignRight);
        row->addWidget(duration);
    }
}

QString ApiResultLine::iconOf(CheckVerdict verdict)
{
    switch (verdict) {
    case CheckVerdict::ok:
        return QStringLiteral("check");
    case CheckVerdict::warn:
        return QStringLiteral("info-circle");
    case CheckVerdict::failed:
        return QStringLiteral("close");
    case CheckVerdict::skipped:
        return QStringLiteral("expand");
    }
    // Reached only for a value outside the listed verdicts; it falls back to the failure icon.
    return QStringLiteral("close");
}

QColor ApiResultLine::colorOf(CheckVerdict verdict, const QWidget *widget)
{
    const TerminalPalette palette = TerminalPalette::of(widget);
    switch (verdict) {
    case CheckVerdict::ok:
        return palette.success();
    case CheckVerdict::warn:
        return palette.warning();
    case CheckVerdict::failed:
        return palette.danger();
    case CheckVerdict::skipped:
        return palette.textMuted();
    }
    // The same fallback for colours: the failure colour.
    return palette.danger();
}
