/*
 * Builds a modal list of every month from `latest` back to `earliest`, newest first, with the
 * shown month marked. A tap on an entry stores that month and accepts the dialog. The static show
 * runs the dialog and reads the stored month only when the picker still exists and was accepted.
 */
#include "ui/panels/month_picker.h"

#include "ui/panels/month_entry.h"
#include "ui/theme/screen_metrics.h"
#include "ui/widgets/terminal_panel_frame.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

QCoro::Task<std::optional<QDate>> MonthPicker::show(
    QWidget *parent, QDate month, QDate earliest, QDate latest)
{
    auto *picker = new MonthPicker(parent, month, earliest, latest);
    QPointer<MonthPicker> guard(picker);
    const int result = co_await picker->run();
    // A list closed without a choice and a picker that no longer exists both yield no month.
    if (!guard || result != QDialog::Accepted)
        co_return std::nullopt;
    co_return guard->chosen();
}

MonthPicker::MonthPicker(QWidget *parent, QDate month, QDate earliest, QDate latest)
    : OverlayDialog(parent, 420, true)
{
    setObjectName(QStringLiteral("monthPicker"));
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Each step goes back one whole month from `latest`; when `latest` is three months after
    // `earliest`, four entries result. When `earliest` lies after `latest`, the list stays empty.
    for (QDate entry = latest; entry >= earliest; entry = entry.addMonths(-1)) {
        auto *line = new MonthEntry(entry, entry == month, list);
        connect(line, &MonthEntry::clicked, this, [this, entry] {
            _chosen = entry;
            accept();
        });
        column->addWidget(line);
    }
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("monthPickerScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(list);
    area->setMaximumHeight(ScreenMetrics::isPhone(parent) ? 360 : 460);
    // The area grows with a short list up to the phone or tablet cap; a longer list scrolls inside
    // that height.
    area->setMinimumHeight(qMin(list->sizeHint().height(), area->maximumHeight()));
    TerminalPanelFrame::enableDragScrolling(area->viewport());

    cardLayout()->addWidget(
        heading(QStringLiteral("Monat wählen"), QStringLiteral("monthPickerTitle")));
    cardLayout()->addWidget(area);
}
