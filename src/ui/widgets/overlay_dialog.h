#pragma once

#include <QCoroTask>
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

/// The frame of every dialog of the terminal: a frameless window over the whole top-level
/// window of its parent, which dims what lies behind and holds a centred card of a limited
/// width. The card scrolls when the window is too small for it.
///
/// Dialogs are opened with open() and awaited through `finished`; they never run an event
/// loop of their own. Enter is left to the fields (a badge reader or a typed password ends
/// with it) and never presses a button by itself.
class OverlayDialog : public QDialog
{
    Q_OBJECT

public:
    OverlayDialog(QWidget *parent, int maximumCardWidth, bool closeOnOutsideTap);

    /// Opens the dialog and yields its result once it has finished. The dialog deletes
    /// itself afterwards, on the next turn of the event loop, so the caller can still read
    /// its answer right after the wait.
    QCoro::Task<int> run();

    /// The layout inside the card; subclasses put their content here.
    QVBoxLayout *cardLayout() const { return _cardLayout; }
    QFrame *card() const { return _card; }

    /// The heading of a dialog, semi-bold.
    static QLabel *heading(const QString &text, const QString &objectName, int pixelSize = 22);
    /// A button of a dialog; `variant` "filled" or "text", empty for an outlined one.
    static QPushButton *actionButton(
        const QString &text, const QString &objectName, const QString &variant = {});
    /// A frameless area that scrolls `body` up and down; the page's own background shows
    /// through it, so that it follows the page's theme.
    static QScrollArea *pageScroll(QWidget *body, const QString &objectName);
    /// A line for error texts in the `danger` colour of `context`'s palette.
    static QLabel *errorLine(const QString &objectName, const QWidget *context);

    /// A text field of a form: its label above it, an optional hint line, and an error line
    /// below that stays hidden until a message is set. Named `{name}Field`, `{name}Error`
    /// and, for a secret, `{name}Toggle` for the eye button beside it.
    struct FormField
    {
        QWidget *block;
        QLineEdit *edit;
        QLabel *error;
    };
    static FormField formField(
        const QString &label, const QString &name, bool secret, const QString &hint = {});
    /// Shows `message` under the field, or hides the line for an empty one.
    static void setFieldError(const FormField &field, const QString &message);

    /// An eye button that shows and hides the text of a secret field; placed by the caller.
    static QToolButton *revealToggle(QLineEdit *field, const QString &objectName);
    /// Swaps the button's text for a small running indicator (and back), and disables it
    /// while busy.
    static void setBusy(QPushButton *button, bool busy);
    /// Cancels every dialog that is open under `root`, as its own cancel would; their
    /// callers resume on the next turn of the event loop.
    static void rejectOpenUnder(const QWidget *root);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _coverWindow();

    bool _closeOnOutsideTap;
    QScrollArea *_scroll;
    QFrame *_card;
    QVBoxLayout *_cardLayout;
};
