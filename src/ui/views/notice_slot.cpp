/*
 * Keeps the employee view's notices in a one- or two-column grid inside a drag-scrolled area of
 * fixed height. The notices are reparented into the grid once at construction; refresh then hands
 * the grid only those not hidden, in construction order.
 */
#include "ui/views/notice_slot.h"

#include "ui/panels/panel_parts.h"
#include "ui/views/button_grid.h"

#include <QScrollArea>
#include <QVBoxLayout>

int NoticeSlot::heightFor(bool phone)
{
    return phone ? 72 : 84;
}

NoticeSlot::NoticeSlot(const QList<QWidget *> &notices, QWidget *parent)
    : QWidget(parent)
    , _notices(notices)
    , _grid(new ButtonGrid(ButtonGrid::LastRow::fillsRow))
{
    setObjectName(QStringLiteral("noticeSlot"));
    // In the grid from the start, so that placing them later keeps their Tab order.
    for (QWidget *notice : notices)
        notice->setParent(_grid);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_grid);
    column->addStretch(1);
    auto *scroll = PanelParts::dragScrollArea(QStringLiteral("noticeScrollArea"), content);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Starts at the non-phone height; refresh switches to the phone height when needed.
    setFixedHeight(heightFor(false));
}

void NoticeSlot::refresh(bool narrow, bool phone, int gap)
{
    setFixedHeight(heightFor(phone));
    QList<QWidget *> shown;
    for (QWidget *notice : std::as_const(_notices)) {
        // isHidden reads each notice's own hidden flag, so placement works before the view is on
        // screen, where isVisible would report false.
        if (!notice->isHidden())
            shown.append(notice);
    }
    _grid->setButtons(shown, narrow ? 1 : 2, gap);
}
