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

constexpr int kTouchSize = 44;

} // namespace

QCoro::Task<void> TerminalPanelFrame::show(
    QWidget *parent, QWidget *content, bool scrollable, const QString &title)
{
    auto *frame = new TerminalPanelFrame(parent, content, scrollable, title);
    co_await frame->run();
}

TerminalPanelFrame::TerminalPanelFrame(
    QWidget *parent, QWidget *content, bool scrollable, const QString &title)
    : OverlayDialog(parent, maximumWidth, true)
{
    setObjectName(QStringLiteral("terminalPanelFrame"));
    const TerminalPalette palette = TerminalPalette::of(parent);
    card()->setStyleSheet(
        QStringLiteral("QFrame#overlayCard { background: %1; }").arg(palette.surface().name()));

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

    QPushButton *close = actionButton(
        QStringLiteral("Schließen"), QStringLiteral("panelCloseAction"), QStringLiteral("filled"));
    close->setMinimumHeight(kTouchSize);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(close);

    QVBoxLayout *layout = cardLayout();
    layout->addLayout(titleRow);
    if (scrollable) {
        auto *area = new QScrollArea;
        area->setObjectName(QStringLiteral("panelScrollArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidget(content);
        enableDragScrolling(area->viewport());
        layout->addWidget(area, 1);
    } else {
        layout->addWidget(content, 1);
    }
    layout->addLayout(actions);
}

void TerminalPanelFrame::enableDragScrolling(QWidget *area)
{
    QScroller::grabGesture(area, QScroller::LeftMouseButtonGesture);
}
