/*
 * Runs an API self-test inside a dialog and shows its progress and results. start creates an
 * ApiSelfTest runner, connects its stepStarted, stepFinished and runFinished signals to the page,
 * and hands _drive to a detached task. Each finished step is appended under a group label, and the
 * end of the run adds a summary card, always before the list's trailing stretch. _running, _step
 * and _results are the shared state from which _refreshHeader redraws the status text, counter,
 * progress bar and the enabled buttons, so every handler that changes that state calls it
 * afterwards. Starting a new run or closing the dialog cancels the runner held in _runner.
 */
#include "ui/admin/api_test_page.h"

#include "selftest/api_self_test.h"
#include "selftest/self_test_report.h"
#include "selftest/self_test_summary.h"
#include "ui/admin/api_result_line.h"
#include "ui/admin/api_summary_card.h"
#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"
#include "util/detached_task.h"

#include <QCheckBox>
#include <QClipboard>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <qcorosignal.h>

#include <utility>

namespace {

// This is an upper bound only: the outer horizontal layout keeps the content column from growing
// wider than this.
constexpr int contentWidth = 820;

// The button is icon-only, so its tooltip doubles as its accessible name.
QPushButton *toolButton(
    QWidget *parent, const QString &icon, const QString &tooltip, const QString &objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setIcon(TerminalIcon::icon(icon, TerminalPalette::of(parent).text()));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

} // namespace

QCoro::Task<void> ApiTestPage::showOver(QWidget *parent, SelfTestServices services)
{
    auto *page = new ApiTestPage(std::move(services), parent);
    // With a parent, the page covers the parent's whole rect; without one, the geometry is left as
    // it is.
    if (parent)
        page->setGeometry(parent->rect());
    // Not WA_DeleteOnClose: its deletion would be queued before the resumption that
    // `finished` queues, and the wait would never end.
    page->open();
    co_await qCoro(page, &QDialog::finished);
    // The page is deleted only after finished has resumed this coroutine.
    page->deleteLater();
}

ApiTestPage::ApiTestPage(SelfTestServices services, QWidget *parent)
    : QDialog(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("apiTestPage"));
    setWindowTitle(QStringLiteral("API-Prüfung"));
    // The page is frameless only when it is laid over a parent; as a top-level window it keeps its
    // frame.
    setWindowFlag(Qt::FramelessWindowHint, parent != nullptr);
    setAutoFillBackground(true);

    auto *outer = new QHBoxLayout(this);
    auto *content = new QWidget(this);
    content->setMaximumWidth(contentWidth);
    outer->addWidget(content);
    auto *layout = new QVBoxLayout(content);

    auto *bar = new QHBoxLayout;
    QPushButton *close = toolButton(content, QStringLiteral("close"), QStringLiteral("Schließen"),
        QStringLiteral("apiTestCloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);
    auto *title = new QLabel(QStringLiteral("API-Prüfung"), content);
    title->setObjectName(QStringLiteral("apiTestTitleLabel"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    bar->addWidget(title, 1);
    _refreshButton = toolButton(content, QStringLiteral("refresh"), QStringLiteral("Erneut prüfen"),
        QStringLiteral("apiTestRefreshButton"));
    // Refresh calls start directly, and start cancels any run still in progress.
    connect(_refreshButton, &QPushButton::clicked, this, &ApiTestPage::start);
    bar->addWidget(_refreshButton);
    _copyButton = new QPushButton(QStringLiteral("Kopieren"), content);
    _copyButton->setObjectName(QStringLiteral("apiTestCopyButton"));
    _copyButton->setIcon(
        TerminalIcon::icon(QStringLiteral("done-all"), TerminalPalette::of(this).text()));
    connect(_copyButton, &QPushButton::clicked, this, &ApiTestPage::_copy);
    bar->addWidget(_copyButton);
    layout->addLayout(bar);

    auto *header = new QHBoxLayout;
    _statusLabel = new QLabel(content);
    _statusLabel->setObjectName(QStringLiteral("apiTestStatusLabel"));
    _statusLabel->setWordWrap(true);
    header->addWidget(_statusLabel, 1);
    _counterLabel = new QLabel(content);
    _counterLabel->setObjectName(QStringLiteral("apiTestCounterLabel"));
    QFont figures = _counterLabel->font();
    figures.setFamily(QStringLiteral("monospace"));
    _counterLabel->setFont(figures);
    header->addWidget(_counterLabel);
    layout->addLayout(header);
    _progress = new QProgressBar(content);
    _progress->setObjectName(QStringLiteral("apiTestProgressBar"));
    _progress->setFixedHeight(6);
    _progress->setTextVisible(false);
    layout->addWidget(_progress);
    _writingBox = new QCheckBox(
        QStringLiteral("Schreibende Funktionen mit der Leer-GUID antippen (schreibt nichts)"),
        content);
    _writingBox->setObjectName(QStringLiteral("apiTestWritingCheckBox"));
    // The box follows _writing, which defaults to true, so the first run includes the writing
    // functions.
    _writingBox->setChecked(_writing);
    connect(_writingBox, &QCheckBox::toggled, this, &ApiTestPage::_toggleWriting);
    layout->addWidget(_writingBox);

    _scroll = new QScrollArea(content);
    _scroll->setObjectName(QStringLiteral("apiTestResultsScrollArea"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto *listWidget = new QWidget(_scroll);
    _list = new QVBoxLayout(listWidget);
    // The stretch stays the last item in _list. Every insertion goes at count() - 1, and the
    // clearing loop in start stops when only the stretch remains.
    _list->addStretch(1);
    _scroll->setWidget(listWidget);
    layout->addWidget(_scroll, 1);
    // What was just added lengthens the list only once it is laid out: the end it scrolls to
    // is taken then.
    connect(_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // std::exchange reads and clears the flag in one step. So each _followToEnd causes at most
        // one extra scroll, and later range changes, such as from resizing, do not pull the view
        // down.
        if (std::exchange(_followEnd, false)) {
            _scrollToEnd();
        }
    });

    _snack = new QLabel(QStringLiteral("Prüfbericht in die Zwischenablage kopiert."), this);
    _snack->setObjectName(QStringLiteral("apiTestSnackLabel"));
    _snack->setAutoFillBackground(true);
    _snack->setMargin(12);
    _snack->hide();
    _snackTimer = new QTimer(this);
    _snackTimer->setSingleShot(true);
    // At snackMillis = 4000 the note hides after four seconds; a second copy restarts the timer
    // and keeps it up longer.
    _snackTimer->setInterval(snackMillis);
    connect(_snackTimer, &QTimer::timeout, _snack, &QWidget::hide);

    // The first step starts once the page is on screen, which shows the preparation first.
    _running = true;
    // _running was set just before this call, so refresh and the writing box are already disabled
    // and the status reads the preparation text.
    _refreshHeader();
    // The zero-delay timer defers start to the event loop instead of running it inside the
    // constructor.
    QTimer::singleShot(0, this, &ApiTestPage::start);
}

ApiTestPage::~ApiTestPage()
{
    // _runner is a QPointer, which is null once the runner has been deleted, so only a live runner
    // is cancelled.
    if (_runner)
        _runner->cancel();
}

void ApiTestPage::done(int result)
{
    // done is reached by accept, reject and close alike, so the run is cancelled as soon as the
    // page closes, well before the deferred deletion.
    if (_runner)
        _runner->cancel();
    QDialog::done(result);
}

void ApiTestPage::start()
{
    if (_runner) {
        // The old run stops after its step; its events no longer reach this page.
        _runner->disconnect(this);
        _runner->cancel();
    }
    // State is reset before the widgets are removed, so a _refreshHeader from here on sees an
    // empty run.
    _results.clear();
    _step.reset();
    _running = true;
    // Items are taken from the front until only the trailing stretch is left; this removes group
    // labels, result lines and any summary card. Both the widget and its layout item are deleted.
    while (_list->count() > 1) {
        QLayoutItem *item = _list->takeAt(0);
        delete item->widget();
        delete item;
    }
    // _summary pointed at the card that was just deleted above.
    _summary = nullptr;

    // The runner gets no parent. _drive owns its lifetime and calls deleteLater once run returns,
    // whether or not the run was cancelled.
    auto *runner = new ApiSelfTest(_services, _writing);
    _runner = runner;
    connect(runner, &ApiSelfTest::stepStarted, this, &ApiTestPage::_stepStarted);
    connect(runner, &ApiSelfTest::stepFinished, this, &ApiTestPage::_stepFinished);
    connect(runner, &ApiSelfTest::runFinished, this, &ApiTestPage::_runFinished);
    _refreshHeader();
    // The page is passed as a QPointer so that _drive can tell whether the page still exists when
    // the run ends.
    DetachedTask::run(_drive(runner, this));
}

QCoro::Task<void> ApiTestPage::_drive(ApiSelfTest *runner, QPointer<ApiTestPage> page)
{
    // Any exception from the run is turned into an error text here rather than escaping the
    // detached task.
    std::optional<QString> failure;
    try {
        co_await runner->run();
    } catch (...) {
        failure = ApiSelfTest::errorText(std::current_exception());
    }
    // A failure is reported only while the page exists and this runner is still the current one. A
    // run replaced by start, or whose page is gone, ends silently.
    if (failure && page && page->_runner == runner)
        page->_runFailed(*failure);
    runner->deleteLater();
}

void ApiTestPage::_toggleWriting(bool value)
{
    // While a run is going, the toggle is undone. QSignalBlocker stops setChecked from re-entering
    // this slot, and _refreshHeader also keeps the box disabled during runs.
    if (_running) {
        const QSignalBlocker block(_writingBox);
        _writingBox->setChecked(_writing);
        return;
    }
    // A change of mode starts a fresh run right away.
    _writing = value;
    start();
}

void ApiTestPage::_copy()
{
    QGuiApplication::clipboard()->setText(SelfTestReport::asText(_results));
    _snack->adjustSize();
    // The note is centred horizontally, 24 pixels above the bottom edge. Example: a page 800 wide
    // and a note 300 wide gives x = 250.
    _snack->move((width() - _snack->width()) / 2, height() - _snack->height() - 24);
    _snack->raise();
    _snack->show();
    _snackTimer->start();
}

void ApiTestPage::_stepStarted(const QString &group, const QString &title, int number, int total)
{
    // number and total drive both the "number / total" counter and the value and maximum of the
    // progress bar.
    _step = Step{ group, title, number, total };
    _refreshHeader();
}

void ApiTestPage::_stepFinished(const ApiCheckResult &result)
{
    _append(result);
    _refreshHeader();
    _followToEnd();
}

void ApiTestPage::_runFinished()
{
    _running = false;
    _step.reset();
    // The card is parented to the list widget and, like every entry, inserted before the trailing
    // stretch.
    auto *card = new ApiSummaryCard(_results, _scroll->widget());
    connect(card, &ApiSummaryCard::copyRequested, this, &ApiTestPage::_copy);
    _list->insertWidget(_list->count() - 1, card);
    _summary = card;
    _refreshHeader();
    _followToEnd();
}

void ApiTestPage::_runFailed(const QString &error)
{
    _running = false;
    _step.reset();
    // A failed result is made up for the error, so it shows in the list, counts in the summary and
    // appears in the copied report.
    _append({ QStringLiteral("Prüfung"), QStringLiteral("Abbruch"), CheckVerdict::failed, error,
        QStringLiteral("Die Prüfung selbst ist gestolpert. Bitte den Text kopieren und melden."),
        {} });
    // After that, the failed run ends the same way as a normal one, including the summary card.
    _runFinished();
}

void ApiTestPage::_append(const ApiCheckResult &result)
{
    QWidget *list = _scroll->widget();
    // A group label is added whenever a result's group differs from the one before it. Consecutive
    // results of one group share a label: groups A, A, B, A give three labels.
    if (_results.isEmpty() || _results.last().group != result.group) {
        auto *group = new QLabel(result.group, list);
        group->setObjectName(QStringLiteral("apiTestGroupLabel"));
        QFont bold = group->font();
        bold.setBold(true);
        group->setFont(bold);
        group->setStyleSheet(QStringLiteral("color: %1; margin-top: %2px;")
                                 .arg(TerminalPalette::of(this).accent().name())
                                 .arg(_results.isEmpty() ? 0 : 12));
        _list->insertWidget(_list->count() - 1, group);
    }
    _results.append(result);
    _list->insertWidget(_list->count() - 1, new ApiResultLine(result, list));
}

void ApiTestPage::_refreshHeader()
{
    const SelfTestSummary summary = SelfTestSummary::of(_results);
    const bool failed = !summary.failed().isEmpty();
    const TerminalPalette palette = TerminalPalette::of(this);
    _refreshButton->setEnabled(!_running);
    _writingBox->setEnabled(!_running);
    // Copying is enabled whenever there are results, even in the middle of a run.
    _copyButton->setEnabled(!_results.isEmpty());
    if (_running) {
        _statusLabel->setText(_step ? QStringLiteral("%1: %2").arg(_step->group, _step->title)
                                    : QStringLiteral("Prüfung wird vorbereitet …"));
        _counterLabel->setText(
            _step ? QStringLiteral("%1 / %2").arg(_step->number).arg(_step->total) : QString());
        // Before the first step the range is 0 to 0, which QProgressBar shows as a busy indicator.
        _progress->setRange(0, _step ? _step->total : 0);
        _progress->setValue(_step ? _step->number : 0);
    } else {
        // Example: 10 results with 1 failed and 2 warned give "10 Prüfungen, 1 Fehler, " followed
        // by the text from hints(2).
        if (_results.isEmpty())
            _statusLabel->setText(QStringLiteral("Nichts geprüft."));
        else if (!failed && summary.warned().isEmpty())
            _statusLabel->setText(
                QStringLiteral("%1 Prüfungen, alles in Ordnung.").arg(_results.size()));
        else
            _statusLabel->setText(
                QStringLiteral("%1 Prüfungen, %2 Fehler, %3.")
                    .arg(QString::number(_results.size()), QString::number(summary.failed().size()),
                        SelfTestSummary::hints(int(summary.warned().size()))));
        _counterLabel->clear();
        // A range of 0 to 1 at value 1 shows a full bar once the run is over.
        _progress->setRange(0, 1);
        _progress->setValue(1);
    }
    _progress->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; "
                                            "background: %1; } QProgressBar::chunk { "
                                            "border-radius: 3px; background: %2; }")
                                 .arg(palette.surfaceHigh().name(),
                                     (failed ? palette.danger() : palette.accent()).name()));
}

void ApiTestPage::_followToEnd()
{
    // The flag is set before scrolling so that the rangeChanged handler scrolls once more after
    // the new widgets' height has been laid out.
    _followEnd = true;
    _scrollToEnd();
}

void ApiTestPage::_scrollToEnd()
{
    QScrollBar *bar = _scroll->verticalScrollBar();
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(200);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The end value is the maximum at the moment of the call; growth after that is handled by the
    // rangeChanged handler. Each call makes a new animation, which deletes itself when stopped.
    animation->setEndValue(bar->maximum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
