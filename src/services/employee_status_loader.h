#pragma once

#include "api/user_status.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

/// Loads the presence status of many employees, a few at a time, so that a large staff does
/// not flood the server; each answer is passed on as it comes, so that rows fill in.
///
/// Each load has its own queue: every employee of a load is asked for exactly once. A failure
/// for one employee leaves that one without status. After stop() no further request starts;
/// the requests in flight still end and their answers are still passed on.
class EmployeeStatusLoader : public QObject
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<UserStatus>(QString userNr)>;

    static constexpr int maximumInFlight = 6;

    explicit EmployeeStatusLoader(Loader loader, QObject *parent = nullptr);

    /// Ends when every employee has been asked for and answered, or after stop() when the
    /// requests in flight have ended.
    QCoro::Task<void> load(QStringList userNrs);
    void stop() { _stopped = true; }

Q_SIGNALS:
    void statusLoaded(const QString &userNr, const UserStatus &status);

private:
    QCoro::Task<void> _worker(std::shared_ptr<QStringList> queue);

    Loader _loader;
    bool _stopped = false;
};
