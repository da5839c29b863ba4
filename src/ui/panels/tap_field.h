#pragma once

#include <QAbstractButton>
#include <QString>

/// One value of a form that is changed by a tap: an outlined box with an icon, a small label
/// and the value under it (one line, cut with an ellipsis). Reached by Tab and pressed with
/// Space or Enter like any button.
class TapField : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int minimumHeight = 60;

    TapField(const QString &label, const QString &iconName, const QString &objectName,
        QWidget *parent = nullptr);

    QString label() const { return _label; }
    /// The value shown; also the accessible description.
    QString value() const { return _value; }
    void setValue(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    QString _iconName;
    QString _value;
};
