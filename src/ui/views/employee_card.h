/*
 * Declares the card at the top of the employee view. It takes the employee with a photo file and
 * photo bytes, the presence status with a workplace name, and a clock whose times refreshTime
 * redraws. A pick request is reported through workplacePickRequested.
 */
#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "util/clock.h"

#include <QWidget>

#include <optional>

class Avatar;
class PresenceBadge;
class QLabel;

/// The top of the employee view: photo or initials, name, staff number and presence.
class EmployeeCard : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeeCard(QWidget *parent = nullptr);

    void setEmployee(
        const Employee &employee, const QString &photoFile, const QByteArray &photoBytes);
    void setStatus(const std::optional<UserStatus> &status, const QString &workplaceName);
    void setWorkplacePickable(bool pickable);
    void setClock(const Clock &clock);
    void refreshTime();

Q_SIGNALS:
    void workplacePickRequested();

private:
    Avatar *_avatar;
    QLabel *_name;
    QLabel *_staffNumber;
    PresenceBadge *_presence;
};
