#pragma once

#include <QObject>

class QAbstractButton;

/// Lets Enter press a button that has the keyboard focus, as Space does. The dialogs leave
/// Enter to their fields so that a badge reader cannot press a button by itself; the panels'
/// buttons take it only while focused, for a person who moves there with Tab.
class EnterClicks : public QObject
{
    Q_OBJECT

public:
    /// Installs the behaviour on the button; it lives as long as the button.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
