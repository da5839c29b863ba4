#include "util/detached_task.h"

#include <QDebug>

#include <exception>

namespace {

void printError(const QString &what)
{
    qWarning().noquote() << QStringLiteral("Unbehandelter Fehler: %1").arg(what);
}

DetachedTask::ErrorHook &hook()
{
    static DetachedTask::ErrorHook instance = &printError;
    return instance;
}

QCoro::Task<void> guarded(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        DetachedTask::reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        DetachedTask::reportError(QStringLiteral("unbekannte Ausnahme"));
    }
}

} // namespace

void DetachedTask::setErrorHook(ErrorHook newHook)
{
    hook() = std::move(newHook);
}

void DetachedTask::resetErrorHook()
{
    hook() = &printError;
}

void DetachedTask::reportError(const QString &what)
{
    hook()(what);
}

void DetachedTask::run(QCoro::Task<void> task)
{
    // The guarded wrapper starts eagerly and owns the inner task; dropping its handle
    // detaches it, which QCoro allows for a started task.
    guarded(std::move(task));
}
