/*
 * Loads the presence list into a board and keeps stale answers off it. Each `load` brackets its
 * work with `LoadingScope`, numbers itself with `_serial`, puts the board into loading, awaits the
 * loader and then shows the entries or an error. A load whose number is no longer the latest, or
 * whose board is gone, shows nothing.
 */
#include "ui/panels/presence_board_presenter.h"

#include "api/qv_exception.h"
#include "services/employee_directory.h"
#include "services/loading_monitor.h"
#include "ui/panels/presence_board.h"
#include "util/detached_task.h"

#include <QDebug>

#include <exception>

namespace {

// Shown for any failure other than a QvException, whose own message is shown instead.
const QString kBoardFailed = QStringLiteral("Die Anwesenheitsliste konnte nicht geladen werden.");

/// Releases the monitor however the load ends.
class LoadingScope
{
public:
    // `begin` here and `end` in the destructor, which runs when the coroutine frame ends: on
    // success, on a caught failure and on the early return once the board is gone.
    explicit LoadingScope(LoadingMonitor &loading)
        : _loading(loading)
    {
        _loading.begin();
    }
    ~LoadingScope() { _loading.end(); }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    LoadingMonitor &_loading;
};

} // namespace

PresenceBoard *PresenceBoardPresenter::createBoard(
    EmployeeDirectory &directory, LoadingMonitor &loading, QWidget *parent)
{
    auto *board = new PresenceBoard(parent);
    // The presenter's QObject parent is the board, so it is deleted with the board; `directory` is
    // captured by reference.
    new PresenceBoardPresenter(
        board, [&directory] { return directory.presenceBoard(); }, loading);
    return board;
}

PresenceBoardPresenter::PresenceBoardPresenter(
    PresenceBoard *board, Loader loader, LoadingMonitor &loading)
    : QObject(board)
    , _board(board)
    , _loader(std::move(loader))
    , _loading(loading)
{
    // Each reload starts a detached load; one still running goes on, and its answer is dropped by
    // the serial check.
    connect(board, &PresenceBoard::reloadRequested, this, [this] { DetachedTask::run(load()); });
    DetachedTask::run(load());
}

QCoro::Task<void> PresenceBoardPresenter::load()
{
    QPointer<PresenceBoard> board = _board;
    if (!board)
        co_return;
    // A local reference, so ending the scope does not reach through `this`.
    LoadingMonitor &loading = _loading;
    const LoadingScope scope(loading);
    // Load A gets 1 and a reload B gets 2; when A's answer comes, `_serial` is 2 and A returns
    // without showing anything.
    const int serial = ++_serial;
    board->showLoading();
    QList<PresenceEntry> entries;
    QString failure;
    try {
        entries = co_await _loader();
    } catch (const QvException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Anwesenheitsliste nicht lesbar: %1")
                                    .arg(QString::fromUtf8(error.what()));
        failure = kBoardFailed;
    }
    // The presenter is a child of the board: while the board is there, so is `this`.
    if (!board || serial != _serial)
        co_return;
    if (failure.isEmpty())
        board->showEntries(entries);
    else
        board->showError(failure);
}
