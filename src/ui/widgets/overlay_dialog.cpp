/*
 * Shows a card over a dimmed cover of the parent window, in a frameless modal dialog that follows
 * the window's geometry through an event filter. The card sits centred in a scrollable backdrop,
 * so a card taller than the screen scrolls instead of being cut off. Static helpers build pieces
 * for the card's content: headings, page scroll areas, buttons that ignore Enter, error lines,
 * labelled fields with a show-password toggle, and a busy state for buttons. run opens the dialog,
 * waits in a coroutine for finished, and then schedules the dialog's deletion.
 */
#include "ui/widgets/overlay_dialog.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/card_frame.h"
#include "ui/widgets/terminal_icon.h"

#include <QCoroSignal>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Black at alpha 150 of 255, painted over the whole dialog.
const QColor kDim(0, 0, 0, 150);
// Object and property names on the button through which setBusy finds its indicator and its stored
// state on later calls.
const char kBusyIndicator[] = "busyIndicator";
const char kReplacesIcon[] = "replacesIcon";
/// The text or icon the indicator stands in for while busy.
const char kIdle[] = "idleFace";

Qt::WindowFlags overlayFlags(const QWidget *parent)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    // A kiosk window stays on top of everything; its dialogs must stay above it.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Called with false when the toggle is built, and with the new state after each tap.
void paintEye(QToolButton *toggle, bool shown)
{
    // A crossed-out eye while the secret is readable: a tap hides it again.
    toggle->setIcon(TerminalIcon::icon(shown ? QStringLiteral("eye-off") : QStringLiteral("eye"),
        TerminalPalette::of(toggle).textMuted()));
    toggle->setAccessibleName(
        shown ? QStringLiteral("Kennwort verbergen") : QStringLiteral("Kennwort anzeigen"));
}

} // namespace

// maximumCardWidth caps the card's width. closeOnOutsideTap decides whether a press outside the
// card rejects the dialog.
OverlayDialog::OverlayDialog(QWidget *parent, int maximumCardWidth, bool closeOnOutsideTap)
    : QDialog(parent, overlayFlags(parent))
    , _closeOnOutsideTap(closeOnOutsideTap)
    , _scroll(new QScrollArea(this))
    , _card(new CardFrame)
    , _cardLayout(new QVBoxLayout(_card))
{
    // A translucent background lets the semi-transparent dim from paintEvent show the window
    // behind it.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    _card->setObjectName(QStringLiteral("overlayCard"));
    _card->setMaximumWidth(maximumCardWidth);
    _card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    _cardLayout->setContentsMargins(24, 24, 24, 24);
    _cardLayout->setSpacing(12);

    // The card and the backdrop are created without a parent. They are reparented when placed in
    // the layouts and when the scroll area takes the backdrop.
    auto *backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("overlayBackdrop"));
    auto *row = new QHBoxLayout;
    // The two stretches share whatever width the card leaves once it reaches its maximum, which
    // keeps the card in the middle.
    row->addStretch(0);
    row->addWidget(_card, 1);
    row->addStretch(0);
    auto *column = new QVBoxLayout(backdrop);
    column->setContentsMargins(16, 16, 16, 16);
    // Equal stretches above and below centre a short card. A taller card makes the resizable
    // backdrop grow, and the scroll area scrolls it.
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setAttribute(Qt::WA_TranslucentBackground);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setWidget(backdrop);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(_scroll);

    // Watching the parent's top-level window lets eventFilter cover it again after each move or
    // resize.
    if (parent)
        parent->window()->installEventFilter(this);
}

QLabel *OverlayDialog::heading(const QString &text, const QString &objectName, int pixelSize)
{
    // Returned without a parent; it gets one when the caller adds it to a layout.
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QScrollArea *OverlayDialog::pageScroll(QWidget *body, const QString &objectName)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    return scroll;
}

QPushButton *OverlayDialog::actionButton(
    const QString &text, const QString &objectName, const QString &variant)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    if (!variant.isEmpty())
        button->setProperty("variant", variant);
    // Enter belongs to the fields; a button answers taps only.
    button->setAutoDefault(false);
    return button;
}

QLabel *OverlayDialog::errorLine(const QString &objectName, const QWidget *context)
{
    auto *line = new QLabel;
    line->setObjectName(objectName);
    line->setWordWrap(true);
    // The danger colour is read once from the context's palette and fixed into a style sheet, so a
    // later theme change does not update it.
    line->setStyleSheet(
        QStringLiteral("color: %1;").arg(TerminalPalette::of(context).danger().name()));
    return line;
}

OverlayDialog::FormField OverlayDialog::formField(
    const QString &label, const QString &name, bool secret, const QString &hint)
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *caption = new QLabel(label, block);
    caption->setProperty("muted", true);
    auto *edit = new QLineEdit(block);
    // Child object names come from name: "user" gives userField, userToggle and userError.
    edit->setObjectName(name + QStringLiteral("Field"));
    edit->setAccessibleName(label);
    caption->setBuddy(edit);
    column->addWidget(caption);
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
        // These hints ask the input method not to keep or predict the secret text.
        edit->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(revealToggle(edit, name + QStringLiteral("Toggle")));
        column->addLayout(row);
    } else {
        edit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        column->addWidget(edit);
    }
    if (!hint.isEmpty()) {
        auto *hintLine = new QLabel(hint, block);
        hintLine->setProperty("muted", true);
        hintLine->setWordWrap(true);
        column->addWidget(hintLine);
    }
    // The error line takes its colour from the edit's palette and starts hidden until
    // setFieldError gives it a message.
    QLabel *error = errorLine(name + QStringLiteral("Error"), edit);
    error->hide();
    column->addWidget(error);
    // The block goes into the caller's layout. The edit and the error line are handed back for
    // reading the input and for setFieldError.
    return { block, edit, error };
}

void OverlayDialog::setFieldError(const FormField &field, const QString &message)
{
    field.error->setText(message);
    // An empty message clears and hides the line, so it takes no space.
    field.error->setVisible(!message.isEmpty());
}

QCoro::Task<int> OverlayDialog::run()
{
    // Not WA_DeleteOnClose: its deletion would be queued before the resumption that
    // `finished` queues, and the wait would never end.
    open();
    // Resumes with the result code that QDialog emits with finished; deleteLater runs only after
    // the waiting caller has been resumed.
    const int result = co_await qCoro(this, &QDialog::finished);
    deleteLater();
    co_return result;
}

QToolButton *OverlayDialog::revealToggle(QLineEdit *field, const QString &objectName)
{
    // Parented to the field's parent widget, which in formField is the field's block.
    auto *toggle = new QToolButton(field->parentWidget());
    toggle->setObjectName(objectName);
    toggle->setCursor(Qt::PointingHandCursor);
    paintEye(toggle, false);
    connect(toggle, &QToolButton::clicked, field, [field, toggle] {
        // Password mode means the secret is still hidden, so a tap switches it to Normal and shows
        // the crossed-out eye.
        const bool shown = field->echoMode() == QLineEdit::Password;
        field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        paintEye(toggle, shown);
    });
    return toggle;
}

void OverlayDialog::rejectOpenUnder(const QWidget *root)
{
    // Rejects every visible QDialog anywhere below root, nested dialogs included; hidden ones are
    // left alone.
    for (QDialog *dialog : root->findChildren<QDialog *>()) {
        if (dialog->isVisible()) {
            dialog->reject();
        }
    }
}

void OverlayDialog::setBusy(QPushButton *button, bool busy)
{
    // The indicator is created on the first call for a button and found again by its name among
    // the button's direct children.
    auto *indicator = button->findChild<QProgressBar *>(
        QString::fromLatin1(kBusyIndicator), Qt::FindDirectChildrenOnly);
    if (!indicator) {
        // A button with an icon keeps its text and shows the indicator where the icon is.
        const bool replacesIcon = !button->icon().isNull();
        indicator = new QProgressBar(button);
        indicator->setObjectName(QString::fromLatin1(kBusyIndicator));
        indicator->setProperty(kReplacesIcon, replacesIcon);
        indicator->setRange(0, 0);
        indicator->setTextVisible(false);
        indicator->setFixedSize(replacesIcon ? QSize(18, 6) : QSize(40, 6));
        indicator->hide();
        // The layout is placed on the button itself, only to position the indicator; a range of 0
        // to 0 makes the bar show an endless busy animation.
        auto *layout = new QHBoxLayout(button);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(indicator, 0, replacesIcon ? Qt::AlignLeft : Qt::AlignCenter);
    }
    // The enabled state is set on every call, even when the indicator already matches.
    button->setEnabled(!busy);
    // Leaves early when the indicator already shows the requested state. A second busy call would
    // otherwise overwrite the saved text or icon with the empty one.
    if (busy == !indicator->isHidden())
        return;
    const bool replacesIcon = indicator->property(kReplacesIcon).toBool();
    if (busy && replacesIcon) {
        // The icon or text being hidden is saved in a dynamic property on the button and restored
        // from it when the busy state ends.
        button->setProperty(kIdle, button->icon());
        button->setIcon(QIcon());
    } else if (busy) {
        button->setProperty(kIdle, button->text());
        button->setText(QString());
    } else if (replacesIcon) {
        button->setIcon(button->property(kIdle).value<QIcon>());
    } else {
        button->setText(button->property(kIdle).toString());
    }
    indicator->setVisible(busy);
}

void OverlayDialog::showEvent(QShowEvent *event)
{
    // The geometry is set before the base showEvent, so the dialog appears already covering the
    // window.
    _coverWindow();
    QDialog::showEvent(event);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Replaces the dialog background of the style sheet, so that the window behind shows.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), kDim);
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    // The card's rectangle, mapped into dialog coordinates, is compared with the press position in
    // the same coordinates.
    const QRect cardArea(_card->mapTo(this, QPoint(0, 0)), _card->size());
    if (_closeOnOutsideTap && !cardArea.contains(event->position().toPoint())) {
        event->accept();
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are swallowed so that QDialog does not act on them; other keys, such as
    // Escape, still reach QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only while visible; the filter stays installed from construction on.
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _coverWindow();
    return QDialog::eventFilter(watched, event);
}

void OverlayDialog::_coverWindow()
{
    // Covers the parent's top-level window, or the primary screen when there is no parent; with
    // neither, the geometry is left unchanged.
    if (const QWidget *parent = parentWidget()) {
        setGeometry(parent->window()->geometry());
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}
