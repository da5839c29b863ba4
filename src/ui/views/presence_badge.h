#pragma once

#include "api/user_status.h"
#include "util/clock.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class TintedBox;

/// The presence state of an employee as a coloured pill; beside it, unless compact, how long
/// the state lasts and today's hours and workplace.
class PresenceBadge : public QWidget
{
    Q_OBJECT

public:
    PresenceBadge(bool compact, QWidget *parent = nullptr);

    void setStatus(const std::optional<UserStatus> &status, const QString &workplaceName);
    /// The workplace pill can be tapped to choose another workplace.
    void setWorkplacePickable(bool pickable);
    /// The clock "seit …" and "letzte Buchung …" are measured against.
    void setClock(const Clock &clock) { _clock = clock; }
    /// Redraws only "seit …" / "letzte Buchung …", for the clock's tick.
    void refreshTime();

    /// The pill's text: the server's wording, or "Anwesend"/"Abwesend" when it has none.
    static QString stateText(const UserStatus &status);

Q_SIGNALS:
    void workplacePickRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _styleWorkplace();

    bool _compact;
    Clock _clock;
    std::optional<UserStatus> _status;
    QLabel *_loading;
    TintedBox *_pill;
    QLabel *_pillIcon;
    QLabel *_pillText;
    QLabel *_since;
    QLabel *_today;
    QPushButton *_workplace;
    QLabel *_workplaceIcon;
    QLabel *_workplaceName;
    QLabel *_workplaceExpand;
    QString _workplaceText;
    bool _pickable = false;
};
