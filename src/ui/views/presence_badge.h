#pragma once

#include "api/user_status.h"
#include "util/clock.h"

#include <QWidget>

#include <optional>

class QLabel;
class TintedBox;

/// The presence state of an employee as a coloured pill; beside it, unless compact, how long
/// the state lasts and today's hours and workplace.
class PresenceBadge : public QWidget
{
    Q_OBJECT

public:
    PresenceBadge(bool compact, QWidget *parent = nullptr);

    void setStatus(const std::optional<UserStatus> &status, const QString &workplaceName);
    /// The clock "seit …" and "letzte Buchung …" are measured against.
    void setClock(const Clock &clock) { _clock = clock; }
    /// Redraws only "seit …" / "letzte Buchung …", for the clock's tick.
    void refreshTime();

    /// The pill's text: the server's wording, or "Anwesend"/"Abwesend" when it has none.
    static QString stateText(const UserStatus &status);

protected:
    void changeEvent(QEvent *event) override;

private:
    bool _compact;
    Clock _clock;
    std::optional<UserStatus> _status;
    QLabel *_loading;
    TintedBox *_pill;
    QLabel *_pillIcon;
    QLabel *_pillText;
    QLabel *_since;
    QLabel *_today;
    QLabel *_workplace;
};
