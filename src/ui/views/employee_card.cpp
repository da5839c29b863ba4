/*
 * Builds the employee header: an avatar on the left, with the name, the staff number and a
 * PresenceBadge stacked to its right. The setters only pass the clock, the status and the
 * workplace choice on to the avatar and the badge. The badge's workplacePickRequested signal is
 * re-emitted as the card's own, so callers connect to the card only.
 */
#include "ui/views/employee_card.h"

#include "ui/theme/screen_metrics.h"
#include "ui/views/avatar.h"
#include "ui/views/presence_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

EmployeeCard::EmployeeCard(QWidget *parent)
    : QWidget(parent)
    , _avatar(new Avatar(this))
    , _name(new QLabel(this))
    , _staffNumber(new QLabel(this))
    , _presence(new PresenceBadge(false, this))
{
    setObjectName(QStringLiteral("employeeCard"));
    _name->setObjectName(QStringLiteral("employeeName"));
    _staffNumber->setObjectName(QStringLiteral("employeeStaffNumber"));
    // The muted property selects the QLabel[muted="true"] rule of the theme's style sheet, which
    // colours the label textMuted.
    _staffNumber->setProperty("muted", true);
    _name->setWordWrap(true);
    QFont nameFont = _name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2.2);
    nameFont.setWeight(QFont::DemiBold);
    _name->setFont(nameFont);
    // The name wraps to at most two lines; the cap is two line spacings plus 4 px.
    _name->setMaximumHeight(QFontMetrics(nameFont).lineSpacing() * 2 + 4);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // The stretches above and below the texts centre them vertically beside the avatar.
    texts->addStretch(1);
    texts->addWidget(_name);
    texts->addWidget(_staffNumber);
    texts->addWidget(_presence);
    texts->addStretch(1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(_avatar, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    connect(_presence, &PresenceBadge::workplacePickRequested, this,
        &EmployeeCard::workplacePickRequested);
}

void EmployeeCard::setEmployee(
    const Employee &employee, const QString &photoFile, const QByteArray &photoBytes)
{
    // The phone size is read when setEmployee is called; the avatar is not resized afterwards.
    _avatar->setEmployee(employee, photoFile, photoBytes, ScreenMetrics::isPhone(this));
    _name->setText(employee.name());
    // The staff number follows the German label "Personalnummer:".
    _staffNumber->setText(QStringLiteral("Personalnummer: %1").arg(employee.persnr()));
}

void EmployeeCard::setClock(const Clock &clock)
{
    _presence->setClock(clock);
}

void EmployeeCard::refreshTime()
{
    _presence->refreshTime();
}

void EmployeeCard::setStatus(const std::optional<UserStatus> &status, const QString &workplaceName)
{
    _presence->setStatus(status, workplaceName);
}

void EmployeeCard::setWorkplacePickable(bool pickable)
{
    _presence->setWorkplacePickable(pickable);
}
