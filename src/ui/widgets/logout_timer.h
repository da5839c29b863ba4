#pragma once

#include <QWidget>

#include <chrono>

/// The shrinking ring at the bottom right that tells an identified employee when the
/// terminal returns to the number entry. It takes no touches: a touch on it reaches the
/// screen and so extends the session.
class LogoutTimer : public QWidget
{
    Q_OBJECT

public:
    explicit LogoutTimer(QWidget *parent = nullptr);

    void setTimes(std::chrono::milliseconds remaining, std::chrono::milliseconds full);
    /// Whole seconds shown, within 0 and the full time.
    int seconds() const;
    /// Filled share of the ring, 0 to 1.
    qreal fraction() const;
    /// The last 10 seconds are drawn in the danger colour.
    bool isUrgent() const { return seconds() <= 10; }

    QSize sizeHint() const override { return { 48, 48 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::chrono::milliseconds _remaining{ 0 };
    std::chrono::milliseconds _full{ 0 };
};
