#include "services/employee_status_loader.h"

#include "api/qv_exception.h"

#include <QPointer>

#include <vector>

EmployeeStatusLoader::EmployeeStatusLoader(Loader loader, QObject *parent)
    : QObject(parent)
    , _loader(std::move(loader))
{ }

QCoro::Task<void> EmployeeStatusLoader::load(QStringList userNrs)
{
    auto queue = std::make_shared<QStringList>(std::move(userNrs));
    // Tasks start at once: all workers run side by side and share the one queue.
    std::vector<QCoro::Task<void>> workers;
    workers.reserve(maximumInFlight);
    for (int i = 0; i < maximumInFlight; ++i)
        workers.push_back(_worker(queue));
    for (QCoro::Task<void> &worker : workers)
        co_await worker;
}

QCoro::Task<void> EmployeeStatusLoader::_worker(std::shared_ptr<QStringList> queue)
{
    QPointer<EmployeeStatusLoader> self(this);
    while (self && !_stopped && !queue->isEmpty()) {
        const QString userNr = queue->takeFirst();
        try {
            const UserStatus status = co_await _loader(userNr);
            if (self)
                Q_EMIT statusLoaded(userNr, status);
        } catch (const QvException &) {
            // This one stays without status; the others go on.
        }
    }
}
