#pragma once

#include "api/presence_entry.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class EmployeeDirectory;
class LoadingMonitor;
class PresenceBoard;

/// Loads the presence list into a PresenceBoard: once when made and again on each
/// "Aktualisieren" or "Erneut versuchen". Tells the loading monitor while a load runs, so the
/// session is not ended in the middle, and releases it in every case. A server failure is
/// shown with its message; a result that arrives after the board is gone is dropped.
///
/// Lives as a child of its board. The loader and the monitor must outlive the board.
class PresenceBoardPresenter : public QObject
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<QList<PresenceEntry>>()>;

    /// A board that loads through `directory.presenceBoard()`, for the lead's panel frame.
    static PresenceBoard *createBoard(
        EmployeeDirectory &directory, LoadingMonitor &loading, QWidget *parent = nullptr);

    /// Starts the first load at once.
    PresenceBoardPresenter(PresenceBoard *board, Loader loader, LoadingMonitor &loading);

    /// One load. A load started while another runs takes its place: only its answer is shown.
    QCoro::Task<void> load();

private:
    QPointer<PresenceBoard> _board;
    Loader _loader;
    LoadingMonitor &_loading;
    int _serial = 0;
};
