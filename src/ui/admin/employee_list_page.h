#pragma once

#include "config/employee_filter.h"
#include "services/employee_roster.h"

#include <QCoroTask>
#include <QDialog>
#include <QTimer>

#include <chrono>

class EmployeeCardList;
class EmployeeDirectory;
class EmployeeStatusLoader;
class EmployeeTable;
class NfcService;
class PunchService;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SnackBar;

/// "Mitarbeiter": the employees the service account can see, with staff number, names,
/// presence, last stamp, today's hours and balance; searchable as one types, filtered by
/// visibility, time tracking and presence, sortable by column. The filter is remembered
/// across openings. Where the NFC service can write tokens, each row offers to write the
/// employee's badge.
///
/// Lies over the whole of its parent, inside the parent's window, and so is drawn in its
/// parent's theme. The services must outlive the page.
class EmployeeListPage : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 1024;
    /// Of the visibility's drop-down, beside the phone layout.
    static constexpr int visibilityWidth = 250;
    /// How long answers are collected before the rows are drawn again.
    static constexpr std::chrono::milliseconds redrawDelay{ 50 };

    /// Until the page is closed.
    static QCoro::Task<void> show(
        QWidget *parent, EmployeeDirectory &directory, PunchService &punch, NfcService &nfc);

    EmployeeListPage(
        QWidget *parent, EmployeeDirectory &directory, PunchService &punch, NfcService &nfc);

    const EmployeeFilter &filter() const { return _filter; }
    const EmployeeRoster &roster() const { return _roster; }
    bool loading() const { return _loading; }
    bool statusesLoading() const { return _statusesLoading; }
    /// Whether rows offer "NFC-Token beschreiben".
    bool writable() const { return _writable; }

    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_appBar();
    QWidget *_controls();
    QWidget *_errorPage();
    void _setFilter(const EmployeeFilter &filter);
    void _refresh();
    void _redrawRows();
    QString _countText(qsizetype visible) const;

    QCoro::Task<void> _loadList();
    QCoro::Task<void> _loadStatuses();
    QCoro::Task<void> _readWritable();
    QCoro::Task<void> _writeBadge(QString userNr);

    EmployeeDirectory &_directory;
    NfcService &_nfc;
    EmployeeStatusLoader *_statuses;
    EmployeeRoster _roster;
    EmployeeFilter _filter;
    bool _loading = true;
    bool _statusesLoading = false;
    /// The latest status load; only its end clears the indicator.
    int _statusLoad = 0;
    QString _error;
    bool _writable = false;
    QTimer _redraw;

    QToolButton *_reload = nullptr;
    QLineEdit *_search = nullptr;
    QAction *_clearSearch = nullptr;
    QComboBox *_visibility = nullptr;
    QPushButton *_worktimeOnly = nullptr;
    QPushButton *_presentOnly = nullptr;
    QLabel *_count = nullptr;
    QWidget *_statusesHint = nullptr;
    QStackedWidget *_body = nullptr;
    QWidget *_loadingPage = nullptr;
    QWidget *_failurePage = nullptr;
    QLabel *_errorText = nullptr;
    QLabel *_empty = nullptr;
    EmployeeTable *_table = nullptr;
    EmployeeCardList *_cards = nullptr;
    SnackBar *_snackBar = nullptr;
};
