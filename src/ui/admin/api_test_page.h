#pragma once

#include "selftest/api_check_result.h"
#include "selftest/self_test_services.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class ApiSelfTest;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

/// The API check ("API-Prüfung") on screen: starts a run when it opens, shows the step under
/// way with a progress bar, the results grouped as they arrive and a summary card at the end,
/// and copies the report to the clipboard. A new run (refresh, or the writing box) drops the
/// one under way; closing the page cancels it after the step under way.
class ApiTestPage : public QDialog
{
    Q_OBJECT

public:
    /// How long the note about the copied report stays.
    static constexpr int snackMillis = 4000;

    /// Opens the page over the whole of `parent` and returns when it has closed.
    static QCoro::Task<void> showOver(QWidget *parent, SelfTestServices services);

    ApiTestPage(SelfTestServices services, QWidget *parent = nullptr);
    ~ApiTestPage() override;

    bool running() const { return _running; }
    bool writing() const { return _writing; }
    const QList<ApiCheckResult> &results() const { return _results; }

    /// Starts a run; one under way is cancelled first.
    void start();

protected:
    void done(int result) override;

private:
    struct Step
    {
        QString group;
        QString title;
        int number = 0;
        int total = 0;
    };

    static QCoro::Task<void> _drive(ApiSelfTest *runner, QPointer<ApiTestPage> page);

    void _toggleWriting(bool value);
    void _copy();
    void _stepStarted(const QString &group, const QString &title, int number, int total);
    void _stepFinished(const ApiCheckResult &result);
    void _runFinished();
    void _runFailed(const QString &error);
    void _append(const ApiCheckResult &result);
    void _refreshHeader();
    /// Scrolls to the end now and once more when what was just added has lengthened the list.
    void _followToEnd();
    void _scrollToEnd();

    SelfTestServices _services;
    QList<ApiCheckResult> _results;
    std::optional<Step> _step;
    bool _running = false;
    bool _writing = true;
    bool _followEnd = false;
    QPointer<ApiSelfTest> _runner;

    QPushButton *_refreshButton;
    QPushButton *_copyButton;
    QLabel *_statusLabel;
    QLabel *_counterLabel;
    QProgressBar *_progress;
    QCheckBox *_writingBox;
    QScrollArea *_scroll;
    QVBoxLayout *_list;
    QWidget *_summary = nullptr;
    QLabel *_snack;
    QTimer *_snackTimer;
};
