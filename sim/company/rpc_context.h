#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

class CompanyState;
struct StaffAccount;

/// One call being handled: the validated parameters, the caller and the company. Readers
/// raise `RpcError` for unusable values, `Refusal` for records that do not exist.
class RpcContext
{
public:
    /// The parameter that names the employee in most methods.
    static inline const QString userParam = QStringLiteral("user_nr");

    RpcContext(CompanyState &state, const StaffAccount &caller, const QJsonObject &params);

    CompanyState &state() const { return _state; }
    const StaffAccount &caller() const { return _caller; }

    QString text(const QString &name) const;
    qint64 integer(const QString &name) const;
    bool boolean(const QString &name) const;
    QJsonObject object(const QString &name) const;
    /// A date parameter ("yyyy-MM-dd" or "yyyy-MM-ddT00:00:00").
    QDate day(const QString &name) const;
    QTimeZone zone(const QString &name) const;
    /// A stamp-time parameter in the given zone, converted to the company's zone; invalid
    /// for "" when `optional`.
    QDateTime stamp(const QString &name, const QTimeZone &zone, bool optional = false) const;
    int month(const QString &yearName, const QString &monthName, int *year) const;

    /// An employee the call names; refuses the all-ones GUID and unknown numbers.
    const StaffAccount &employee(const QString &userNr) const;
    void requireRight(const QString &key) const;
    /// The extra right for acting on someone else's records.
    void requireFor(const QString &userNr, const QString &otherRight) const;

    static QString missingRightMessage(const StaffAccount &account, const QString &key);

private:
    CompanyState &_state;
    const StaffAccount &_caller;
    QJsonObject _params;
};
