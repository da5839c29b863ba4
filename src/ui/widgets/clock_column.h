#pragma once

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QLabel;

/// The large clock with the date at the top right. Holding it down is the way into the
/// administration; a plain tap does nothing.
class ClockColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds longPressTime{ 700 };

    explicit ClockColumn(QWidget *parent = nullptr);

    void setTime(const QDateTime &time, bool phone);

Q_SIGNALS:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *_time;
    QLabel *_date;
    QTimer _pressTimer;
};
