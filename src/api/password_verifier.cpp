/*
 * Checks an employee's password through a separate login under the employee's login name. Before
 * that, it refuses locally when the login name or the password is empty.
 */
#include "api/password_verifier.h"

#include "api/qv_api_client.h"

PasswordVerifier::PasswordVerifier(QvApiClient &client)
    : _client(client)
{ }

QCoro::Task<PasswordCheck> PasswordVerifier::verifyPassword(Employee employee, QString password)
{
    if (employee.loginName().isEmpty()) {
        co_return PasswordCheck::refused(
            QStringLiteral("Für diesen Mitarbeiter ist kein Anmeldename hinterlegt. Bitte den "
                           "Administrator verständigen."));
    }
    if (password.isEmpty())
        co_return PasswordCheck::refused(QStringLiteral("Bitte das Kennwort eingeben."));
    // Any status the server returns becomes a result in fromAnswer.
    const HttpAnswer answer = co_await _client.checkCredentials(employee.loginName(), password);
    co_return PasswordCheck::fromAnswer(answer);
}
