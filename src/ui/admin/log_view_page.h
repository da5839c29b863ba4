#pragma once

#include "services/log_view.h"
#include "ui/admin/admin_page.h"

#include <QCoroTask>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class SnackBar;

/// "Protokoll": the terminal's log files on screen, one at a time and newest line first,
/// with a filter, copying of the shown lines and deleting of all files.
class LogViewPage : public AdminPage
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 1024;

    /// Opens the page over `parent`'s window on `log` and returns when it has closed.
    static QCoro::Task<void> show(QWidget *parent, TerminalLog log, AppTheme theme);

    LogViewPage(QWidget *parent, TerminalLog log, AppTheme theme);

    const LogView &view() const { return _view; }

private:
    void _render();
    void _renderFiles();
    void _renderLines(const QStringList &visible);
    void _copy();
    QCoro::Task<void> _deleteAll();

    LogView _view;
    QToolButton *_reload;
    QToolButton *_copyButton;
    QToolButton *_deleteButton;
    QLabel *_fileName;
    QWidget *_fileChoice;
    QComboBox *_fileBox;
    QLineEdit *_filter;
    QProgressBar *_progress;
    QLabel *_message;
    QLabel *_count;
    QPlainTextEdit *_list;
    SnackBar *_snackBar;
};
