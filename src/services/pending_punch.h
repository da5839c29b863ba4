#pragma once

#include "services/pending_action.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>

class Employee;

/// One booking that could not reach the server, kept until it is sent.
///
/// `stamptime` is the moment the employee pressed the button, in the stamp time text form,
/// and is sent unchanged later; `queuedAt` decides when the punch is too old to be sent.
class PendingPunch
{
public:
    PendingPunch(QString userNr, QString employee, PendingAction action, QString stamptime,
        QDateTime queuedAt, std::chrono::minutes utcOffset, int attempts = 0);

    /// The punch the terminal queues for `employee` at `queuedAt` (device time), with the
    /// device's UTC offset at that moment and no attempts.
    static PendingPunch forEmployee(
        const Employee &employee, PendingAction action, QString stamptime, QDateTime queuedAt);

    /// Reads the stored form leniently: absent or non-text members give "", a `queued_at`
    /// that is no date-time gives `readAt`, non-integer numbers give 0.
    static PendingPunch fromJson(const QJsonObject &json, const QDateTime &readAt);
    /// The stored form, compact, with its members in their fixed order.
    QByteArray toJsonText() const;

    const QString &userNr() const { return _userNr; }
    /// The employee's log label, the subject of every log line about this punch.
    const QString &employee() const { return _employee; }
    PendingAction action() const { return _action; }
    const QString &stamptime() const { return _stamptime; }
    const QDateTime &queuedAt() const { return _queuedAt; }
    std::chrono::minutes utcOffset() const { return _utcOffset; }
    int attempts() const { return _attempts; }

    bool operator==(const PendingPunch &other) const = default;

private:
    QString _userNr;
    QString _employee;
    PendingAction _action;
    QString _stamptime;
    QDateTime _queuedAt;
    std::chrono::minutes _utcOffset;
    int _attempts;
};
