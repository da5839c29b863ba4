/*
 * Shows the log files held by a LogView on a page: a file name or a file chooser, a filter field,
 * a busy bar, a message line, a line count and a read-only list of coloured lines. All state lives
 * in the LogView. Reload, the chooser, the filter and delete only forward to it, and its changed
 * signal runs _render, which rebuilds every widget from the model. The constructor renders once
 * before it starts the first reload, so the page shows a consistent state at once. Copy and delete
 * report their result through a snack bar.
 */
#include "ui/admin/log_view_page.h"

#include "ui/admin/confirm_dialog.h"
#include "ui/admin/snack_bar.h"
#include "ui/theme/terminal_palette.h"
#include "util/detached_task.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Colours a line by the tone LogView gives it; plain lines use the normal text colour.
QColor toneColour(LogView::Tone tone, const TerminalPalette &palette)
{
    switch (tone) {
    case LogView::Tone::error:
        return palette.danger();
    case LogView::Tone::punch:
        return palette.success();
    case LogView::Tone::admin:
        return palette.interactive();
    case LogView::Tone::plain:
        break;
    }
    return palette.text();
}

} // namespace

QCoro::Task<void> LogViewPage::show(QWidget *parent, TerminalLog log, AppTheme theme)
{
    // Awaits run(), so the caller resumes only once the page has closed.
    co_await (new LogViewPage(parent, std::move(log), theme))->run();
}

LogViewPage::LogViewPage(QWidget *parent, TerminalLog log, AppTheme theme)
    : AdminPage(parent, QStringLiteral("Protokoll"), QStringLiteral("logView"), columnWidth, theme)
    , _view(std::move(log))
    , _reload(iconButton(
          QStringLiteral("refresh"), QStringLiteral("Neu laden"), QStringLiteral("logReload")))
    , _copyButton(iconButton(QStringLiteral("copy"), QStringLiteral("Angezeigte Zeilen kopieren"),
          QStringLiteral("logCopy")))
    , _deleteButton(iconButton(QStringLiteral("delete"), QStringLiteral("Protokoll löschen"),
          QStringLiteral("logDelete")))
    , _fileName(new QLabel)
    , _fileChoice(new QWidget)
    , _fileBox(new QComboBox)
    , _filter(new QLineEdit)
    , _progress(new QProgressBar)
    , _message(new QLabel)
    , _count(new QLabel)
    , _list(new QPlainTextEdit)
    , _snackBar(new SnackBar(this))
{
    actions()->addWidget(_reload);
    actions()->addWidget(_copyButton);
    actions()->addWidget(_deleteButton);
    // Reload runs detached; its result reaches the page through LogView::changed.
    connect(_reload, &QToolButton::clicked, this, [this] { DetachedTask::run(_view.reload()); });
    connect(_copyButton, &QToolButton::clicked, this, &LogViewPage::_copy);
    connect(
        _deleteButton, &QToolButton::clicked, this, [this] { DetachedTask::run(_deleteAll()); });

    _fileName->setObjectName(QStringLiteral("logFileName"));
    auto *choiceRow = new QHBoxLayout(_fileChoice);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    auto *choiceLabel = new QLabel(QStringLiteral("Datei"));
    choiceLabel->setProperty("muted", true);
    choiceLabel->setBuddy(_fileBox);
    _fileBox->setObjectName(QStringLiteral("logFileChoice"));
    _fileBox->setAccessibleName(QStringLiteral("Datei"));
    choiceRow->addWidget(choiceLabel);
    choiceRow->addWidget(_fileBox, 1);
    // activated fires only on a user's choice, and the item data holds the full path that select
    // expects.
    connect(_fileBox, &QComboBox::activated, this, [this](int index) {
        DetachedTask::run(_view.select(_fileBox->itemData(index).toString()));
    });

    auto *filterLabel = new QLabel(QStringLiteral("Filtern"));
    filterLabel->setProperty("muted", true);
    filterLabel->setBuddy(_filter);
    _filter->setObjectName(QStringLiteral("logFilterField"));
    _filter->setAccessibleName(QStringLiteral("Filtern"));
    _filter->setPlaceholderText(QStringLiteral("Name, Personalnummer oder Stichwort"));
    _filter->setClearButtonEnabled(true);
    // Each keystroke goes straight to the model's filter, which then signals changed.
    connect(_filter, &QLineEdit::textChanged, &_view, &LogView::setFilter);

    _progress->setObjectName(QStringLiteral("logProgress"));
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    _progress->setRange(0, 0);
    _progress->setFixedHeight(6);
    _progress->setTextVisible(false);
    _message->setObjectName(QStringLiteral("logMessage"));
    _message->setWordWrap(true);
    _message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _count->setObjectName(QStringLiteral("logCount"));
    _count->setProperty("muted", true);
    _list->setObjectName(QStringLiteral("logLines"));
    _list->setReadOnly(true);
    // Without wrapping, each log line stays on one row, and the fixed-width font keeps its columns
    // aligned.
    _list->setLineWrapMode(QPlainTextEdit::NoWrap);
    _list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    column()->addWidget(_fileName);
    column()->addWidget(_fileChoice);
    column()->addWidget(filterLabel);
    column()->addWidget(_filter);
    column()->addWidget(_progress);
    column()->addWidget(_message);
    column()->addWidget(_count);
    column()->addWidget(_list, 1);
    column()->addStretch(0);

    connect(&_view, &LogView::changed, this, &LogViewPage::_render);
    // Renders before the first reload so the widgets never show their raw initial state.
    _render();
    DetachedTask::run(_view.reload());
}

void LogViewPage::_render()
{
    _renderFiles();
    const QStringList visible = _view.visibleLines();
    _copyButton->setEnabled(!visible.isEmpty());
    // Copying needs at least one shown line; deleting needs at least one file.
    _deleteButton->setEnabled(!_view.files().isEmpty());

    const TerminalPalette palette = TerminalPalette::of(this);
    const bool loading = _view.loading();
    // Lines show only when loading has finished without an error and at least one line passes the
    // filter.
    const bool showLines = !loading && !_view.error() && !visible.isEmpty();
    _progress->setVisible(loading);
    _count->setVisible(showLines);
    _list->setVisible(showLines);
    QString message;
    // Picks the message in order of priority: none while loading, then the error, then no files,
    // then an empty file, then a filter that hides every line. For example, 200 lines with no
    // match give "Keine Zeile passt zum Filter."
    if (loading) {
        message.clear();
    } else if (_view.error()) {
        message = *_view.error();
    } else if (_view.files().isEmpty()) {
        message = QStringLiteral("Es sind keine Protokolldateien vorhanden.");
    } else if (visible.isEmpty()) {
        message = _view.lines().isEmpty() ? QStringLiteral("Die Datei ist leer.")
                                          : QStringLiteral("Keine Zeile passt zum Filter.");
    }
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
    // The danger colour applies only to an error that remains after loading has ended.
    _message->setStyleSheet(_view.error() && !loading
            ? QStringLiteral("color: %1;").arg(palette.danger().name())
            : QString());
    if (showLines) {
        // For example, 12 matching lines out of 300 read "12 von 300 Zeilen — neueste zuerst".
        _count->setText(QStringLiteral("%1 von %2 Zeilen — neueste zuerst")
                            .arg(visible.size())
                            .arg(_view.lines().size()));
        _renderLines(visible);
    } else {
        _list->clear();
    }
}

void LogViewPage::_renderFiles()
{
    const QStringList &files = _view.files();
    // A chooser appears only for two or more files. With one file its plain name is shown, and
    // with no selection neither appears.
    const bool choice = files.size() >= 2;
    _fileChoice->setVisible(choice);
    _fileName->setVisible(!choice && !_view.selected().isEmpty());
    _fileName->setText(QFileInfo(_view.selected()).fileName());
    if (!choice) {
        return;
    }
    // Blocks the box's signals while it is refilled, so clear and setCurrentIndex emit no index
    // changes.
    const QSignalBlocker quiet(_fileBox);
    _fileBox->clear();
    for (const QString &path : files) {
        // Shows only the file name and keeps the full path as item data.
        _fileBox->addItem(QFileInfo(path).fileName(), path);
    }
    // indexOf returns -1 when the selected path is not listed, which leaves no current item.
    _fileBox->setCurrentIndex(int(files.indexOf(_view.selected())));
}

void LogViewPage::_renderLines(const QStringList &visible)
{
    const TerminalPalette palette = TerminalPalette::of(this);
    _list->clear();
    // Builds the document through one cursor inside an edit block, so all lines form a single
    // change.
    QTextCursor cursor(_list->document());
    cursor.beginEditBlock();
    bool first = true;
    for (const QString &line : visible) {
        // A block break goes before every line except the first, so no empty line is left at the
        // end.
        if (!first) {
            cursor.insertBlock();
        }
        first = false;
        QTextCharFormat format;
        format.setForeground(toneColour(LogView::toneOf(line), palette));
        cursor.insertText(line, format);
    }
    cursor.endEditBlock();
    // Scrolls back to the top, where the newest line sits.
    _list->moveCursor(QTextCursor::Start);
}

void LogViewPage::_copy()
{
    // The text comes from the model's shown lines, not from the widget's selection.
    QGuiApplication::clipboard()->setText(_view.copyText());
    _snackBar->showMessage(QStringLiteral("Angezeigte Zeilen in die Zwischenablage kopiert."));
}

QCoro::Task<void> LogViewPage::_deleteAll()
{
    QPointer<LogViewPage> self(this);
    // Counted before the dialog, so the question names the files that exist when it is asked.
    const qsizetype count = _view.files().size();
    const bool confirmed = co_await ConfirmDialog::ask(this, QStringLiteral("Protokoll löschen"),
        QStringLiteral("Alle %1 Protokolldateien werden gelöscht. Die Aufzeichnung läuft danach "
                       "weiter.\n\nBereits protokollierte Buchungen lassen sich damit nicht mehr "
                       "nachvollziehen — die Buchungen selbst bleiben auf dem Server.")
            .arg(count),
        QStringLiteral("Löschen"));
    // The page may have closed while the dialog was open, so it is checked before anything is
    // deleted.
    if (!self || !confirmed) {
        co_return;
    }
    // deleteAll yields the number of removed files, and the page is checked again after this
    // await.
    const int deleted = co_await _view.deleteAll();
    if (self) {
        _snackBar->showMessage(QStringLiteral("%1 Protokolldateien gelöscht.").arg(deleted));
    }
}
