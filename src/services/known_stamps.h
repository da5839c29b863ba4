#pragma once

#include <QHash>
#include <QSet>
#include <QString>

/// The seconds at which employees have stamps on the server, as far as one sending run knows
/// them: the server's list, asked once per employee, and the stamps the run booked since.
///
/// Seconds are texts in the form of PunchService::stampSecond. Booked stamps are kept apart
/// from the server's list, so that an employee whose list could not be read is asked again.
class KnownStamps
{
public:
    /// The server's list of the employee's stamps has been taken.
    bool listed(const QString &userNr) const;
    void takeListed(const QString &userNr, const QSet<QString> &seconds);
    /// The run booked a stamp of the employee at that second.
    void addBooked(const QString &userNr, const QString &second);
    bool contains(const QString &userNr, const QString &second) const;

private:
    static QString key(const QString &userNr);

    QHash<QString, QSet<QString>> _listed;
    QHash<QString, QSet<QString>> _booked;
};
