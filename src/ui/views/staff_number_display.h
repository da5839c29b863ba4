#pragma once

#include <QLabel>

/// The digits typed so far, followed by underscores for the places still free, in
/// widely spaced equal-width digits.
class StaffNumberDisplay : public QLabel
{
    Q_OBJECT

public:
    static constexpr int places = 6;

    explicit StaffNumberDisplay(QWidget *parent = nullptr);

    /// The digits padded on the right with "_" to six characters.
    static QString slots(const QString &digits);

    void setDigits(const QString &digits, qreal digitSize);
    const QString &digits() const { return _digits; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QString _digits;
    qreal _digitSize = 0;
};
