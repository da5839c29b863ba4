#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>

/// A login under way. Every caller that needs a token while it runs waits for this one
/// instead of starting its own; the login settles it once, with a token or a failure.
class PendingLogin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isSettled() const { return _settled; }
    void resolve(const QString &token);
    void fail(std::exception_ptr error);

    /// The token, or the failure rethrown; waits while the login runs. The caller keeps
    /// this object alive until the task completes.
    QCoro::Task<QString> result();

Q_SIGNALS:
    void settled();

private:
    bool _settled = false;
    QString _token;
    std::exception_ptr _error;
};
