/*
 * A busy indicator and a muted message in one row; the colour is taken from the parent's palette
 * when the hint is built.
 */
#include "ui/panels/detail_loading_hint.h"

#include "ui/theme/terminal_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

DetailLoadingHint::DetailLoadingHint(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailLoadingHint"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    auto *indicator = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    indicator->setFixedSize(16, 16);
    auto *text = new QLabel(QStringLiteral("Feiertage und Abwesenheiten werden geladen …"), this);
    text->setStyleSheet(
        QStringLiteral("color: %1;").arg(TerminalPalette::of(parent).textMuted().name()));
    row->addWidget(indicator);
    row->addWidget(text, 1);
}
