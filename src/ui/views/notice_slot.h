#pragma once

#include <QList>
#include <QWidget>

class ButtonGrid;

/// The room for the notices of the employee view, kept at one height whether or not a
/// notice is there, so that a notice arriving after the view is shown does not move the
/// buttons under it. Two notices share a row; what does not fit scrolls by dragging.
class NoticeSlot : public QWidget
{
    Q_OBJECT

public:
    /// The slot's height, enough for one notice with a two-line text.
    static int heightFor(bool phone);

    /// Takes the notices in the order they are shown.
    explicit NoticeSlot(const QList<QWidget *> &notices, QWidget *parent = nullptr);

    /// Places the notices that are not hidden; call after one was shown or hidden.
    void refresh(bool narrow, bool phone, int gap);

private:
    QList<QWidget *> _notices;
    ButtonGrid *_grid;
};
