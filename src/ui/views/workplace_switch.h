#pragma once

#include "api/workplace.h"
#include "ui/widgets/tinted_box.h"

#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;

/// The workplace of the running stamp, with "Wechseln" when there is another to choose.
class WorkplaceSwitch : public TintedBox
{
    Q_OBJECT

public:
    explicit WorkplaceSwitch(QWidget *parent = nullptr);

    /// Hidden when the current workplace is none of the list and the list offers no choice.
    void setState(const QList<Workplace> &workplaces, const QString &currentNr, bool switching);

Q_SIGNALS:
    /// "Wechseln": the picker is to be shown.
    void switchRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyColors();

    QLabel *_icon;
    QLabel *_text;
    QProgressBar *_busy;
    QPushButton *_switch;
};
