#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QToolButton;

/// The title line of the week panel: the range Monday to Sunday between the arrows to the
/// week before and after.
class WeekSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit WeekSwitcher(QWidget *parent = nullptr);

    void setWeek(QDate monday);
    void setNavigation(bool canGoBack, bool canGoForward);

Q_SIGNALS:
    /// -1 for the week before, +1 for the week after.
    void stepRequested(int weeks);

private:
    QToolButton *_back;
    QLabel *_range;
    QToolButton *_forward;
};
