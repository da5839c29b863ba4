#pragma once

#include <QFuture>
#include <QPromise>

#include <thread>
#include <type_traits>
#include <utility>

/// Runs blocking file work on a thread of its own and hands back its result as a future.
/// On a stalled network share a call like open() can hang for minutes; the user interface
/// must not wait for it, nor must the end of the process: nobody joins the thread, and one
/// that still hangs at exit ends with the process. The work must therefore own everything
/// it touches (pass values, not pointers to objects that may be gone).
class DetachedWork
{
public:
    template <typename Work>
    static QFuture<std::invoke_result_t<Work>> run(Work work)
    {
        using Result = std::invoke_result_t<Work>;
        QPromise<Result> promise;
        QFuture<Result> future = promise.future();
        promise.start();
        std::thread(
            [](QPromise<Result> running, Work job) {
                running.addResult(job());
                running.finish();
            },
            std::move(promise), std::move(work))
            .detach();
        return future;
    }
};
