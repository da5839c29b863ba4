#pragma once

#include <QFont>
#include <QWidget>

/// The digits typed so far, followed by underscores for the places still free, in
/// widely spaced equal-width digits: the typed ones in the text colour, the free places
/// muted. Drawn by the widget itself, so that a digit costs one repaint and no text layout.
class StaffNumberDisplay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int places = 6;

    explicit StaffNumberDisplay(QWidget *parent = nullptr);

    /// The digits padded on the right with "_" to six characters.
    static QString slots(const QString &digits);

    void setDigits(const QString &digits, qreal digitSize);
    const QString &digits() const { return _digits; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _digits;
    qreal _digitSize = 0;
    QFont _digitFont;
};
