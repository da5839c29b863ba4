#pragma once

#include <QCoroTask>
#include <QWidget>

class PunchQueue;
class QLabel;
class QPushButton;

/// The punches that wait for the server, on the settings page: how many, which, "Jetzt
/// senden" and, after a question, "Verwerfen". Shown only while a punch waits; follows the
/// queue.
class PendingPunchesBlock : public QWidget
{
    Q_OBJECT

public:
    explicit PendingPunchesBlock(PunchQueue &queue, QWidget *parent = nullptr);

private:
    void _refresh();
    QCoro::Task<void> _send();
    QCoro::Task<void> _discard();

    PunchQueue &_queue;
    QLabel *_count;
    QLabel *_list;
    QPushButton *_sendButton;
    QPushButton *_discardButton;
};
