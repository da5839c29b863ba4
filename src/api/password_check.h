#pragma once

#include "api/http_answer.h"

#include <QString>

#include <optional>

/// The outcome of asking the server whether an employee's own password is right: accepted,
/// or refused with a German sentence and what the server said about the tries it still
/// allows before it locks the account.
class PasswordCheck
{
public:
    static PasswordCheck accepted();
    /// Refused with a message of our own, not an answer of the server.
    static PasswordCheck refused(QString message);
    /// The server's answer to the login attempt: status 200 accepts, any other refuses.
    static PasswordCheck fromAnswer(const HttpAnswer &answer);

    /// The number in "{n} more tries" of the server's text, else none.
    static std::optional<int> triesLeftIn(const QString &serverText);

    bool ok() const { return _ok; }
    /// Empty when ok.
    const QString &message() const { return _message; }
    const std::optional<int> &triesLeft() const { return _triesLeft; }

private:
    PasswordCheck(bool ok, QString message, std::optional<int> triesLeft);

    bool _ok;
    QString _message;
    std::optional<int> _triesLeft;
};
