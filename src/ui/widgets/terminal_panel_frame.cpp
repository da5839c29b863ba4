/*
 * Builds the overlay card for panels: a title row with a wrapped bold heading and a close icon,
 * then either a drag-scrolling area or the content placed directly, then a right-aligned filled
 * close button. show() constructs the frame, has the builder make the content under
 * contentParent(), places it and awaits the dialog. Both close controls accept it. Each call to
 * setContent adds another row of actions, so it belongs once per frame.
 */
#include "ui/widgets/terminal_panel_frame.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The minimum size of both close controls, in logical pixels.
constexpr int kTouchSize = 44;

} // namespace

QCoro::Task<void> TerminalPanelFrame::show(
    QWidget *parent, bool scrollable, QString title, Build build)
{
    auto *frame = new TerminalPanelFrame(parent, scrollable, title);
    frame->setContent(build(frame->contentParent()));
    co_await frame->run();
}

TerminalPanelFrame::TerminalPanelFrame(QWidget *parent, bool scrollable, const QString &title)
    : OverlayDialog(parent, maximumWidth, true)
{
    setObjectName(QStringLiteral("terminalPanelFrame"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("panelTitleLabel"));
    heading->setWordWrap(true);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(22);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto *closeIcon = new QToolButton;
    closeIcon->setObjectName(QStringLiteral("panelCloseButton"));
    closeIcon->setIcon(TerminalIcon::icon(QStringLiteral("close"), palette.text()));
    closeIcon->setIconSize(QSize(24, 24));
    closeIcon->setToolTip(QStringLiteral("Schließen"));
    closeIcon->setAccessibleName(QStringLiteral("Schließen"));
    closeIcon->setMinimumSize(kTouchSize, kTouchSize);
    closeIcon->setFocusPolicy(Qt::StrongFocus);
    connect(closeIcon, &QToolButton::clicked, this, &QDialog::accept);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(heading, 1);
    titleRow->addWidget(closeIcon, 0, Qt::AlignTop);
    QVBoxLayout *layout = cardLayout();
    layout->addLayout(titleRow);
    if (scrollable) {
        _area = new QScrollArea(card());
        _area->setObjectName(QStringLiteral("panelScrollArea"));
        _area->setFrameShape(QFrame::NoFrame);
        _area->setWidgetResizable(true);
        _area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        enableDragScrolling(_area->viewport());
        layout->addWidget(_area, 1);
    }
}

QWidget *TerminalPanelFrame::contentParent() const
{
    // With a scroll area the content is built under its viewport, the widget it ends up in after
    // setWidget; otherwise it is built under the card.
    return _area ? _area->viewport() : card();
}

void TerminalPanelFrame::setContent(QWidget *content)
{
    // In the scroll area the content is resized to the area's width with no horizontal bar; in the
    // card it takes the layout's stretch of 1.
    if (_area)
        _area->setWidget(content);
    else
        cardLayout()->addWidget(content, 1);
    // Made after the content, so that Tab reaches it last.
    QPushButton *close = actionButton(
        QStringLiteral("Schließen"), QStringLiteral("panelCloseAction"), QStringLiteral("filled"));
    close->setMinimumHeight(kTouchSize);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(close);
    cardLayout()->addLayout(actions);
}

void TerminalPanelFrame::enableDragScrolling(QWidget *area)
{
    QScroller::grabGesture(area, QScroller::LeftMouseButtonGesture);
}
