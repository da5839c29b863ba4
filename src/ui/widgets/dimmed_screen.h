#pragma once

#include <QDateTime>
#include <QPointF>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

/// What the terminal shows after some idle minutes with nobody identified: black, with a
/// faint clock that moves to another place every minute so that nothing burns in.
class DimmedScreen : public QWidget
{
    Q_OBJECT

public:
    /// The nine places of the clock block, as alignments from -1 (left, top) to 1.
    static const QList<QPointF> &positions();

    explicit DimmedScreen(QWidget *parent = nullptr);

    void setOffline(bool offline);
    int positionIndex() const { return _position; }
    /// Moves on to the next place, as the minute timer does.
    void advancePosition();

Q_SIGNALS:
    /// A tap anywhere.
    void wakeRequested();

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _applyColors();
    void _refreshTime();
    QPoint _topLeftFor(int index) const;

    QWidget *_block;
    QLabel *_time;
    QLabel *_date;
    QLabel *_hint;
    QLabel *_offline;
    QPropertyAnimation *_slide;
    QTimer _timeTimer;
    QTimer _moveTimer;
    int _position = 0;
};
