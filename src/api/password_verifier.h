#pragma once

#include "api/employee.h"
#include "api/password_check.h"

#include <QCoroTask>
#include <QString>

class QvApiClient;

/// Asks the server whether an employee's own password is right, when the settings require
/// a password at identification. The attempt is a login of its own; the terminal's token
/// stays as it is. The client must outlive the checks started on it.
class PasswordVerifier
{
public:
    explicit PasswordVerifier(QvApiClient &client);

    /// Refuses without asking the server when the employee has no login name or the
    /// password is empty. Throws QvException only when the server cannot be reached.
    QCoro::Task<PasswordCheck> verifyPassword(Employee employee, QString password);

private:
    QvApiClient &_client;
};
