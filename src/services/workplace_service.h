#pragma once

#include "api/user_status.h"
#include "api/workplace.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class QvApiClient;

/// The server's workplaces: the list the terminal offers, the workplace of an employee's
/// running stamp and the change of that workplace.
///
/// Every request goes through the client with the service account. All operations throw
/// QvException on failure. The service keeps no state between calls; it and its client must
/// outlive the operations started on them.
class WorkplaceService
{
public:
    explicit WorkplaceService(QvApiClient &client);

    /// Active workplaces with a number, sorted by name without regard to case; empty for an
    /// answer of unexpected form.
    QCoro::Task<QList<Workplace>> loadWorkplaces();
    /// The workplace of the running stamp, "" when there is none; asks the server only when
    /// the status names no workplace but a running stamp.
    QCoro::Task<QString> activeWorkplaceNr(UserStatus status);
    /// `WTWorktimestampSetWorkplace` for the running stamp.
    QCoro::Task<void> setWorkplace(QString stampNr, QString workplaceNr);

private:
    QvApiClient &_client;
};
