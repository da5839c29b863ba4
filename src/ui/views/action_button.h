#pragma once

#include <QAbstractButton>
#include <QColor>

/// A large touch button of the employee view: icon, bold label and an optional subtitle on
/// a face of the button's colour. While busy it shows a spinner in place of its icon.
class ActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    ActionButton(const QString &label, const QString &iconName, QWidget *parent = nullptr);

    /// An invalid colour means the neutral face.
    void setFaceColor(const QColor &color);
    void setSubtitle(const QString &subtitle);
    QString subtitle() const { return _subtitle; }
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    /// The height the layout gives; phones draw 0.62 of it.
    void setButtonHeight(qreal height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool _isActive() const { return isEnabled() || _busy; }
    QColor _contentColor() const;
    void _refreshAccessibleName();

    QString _iconName;
    QColor _faceColor;
    QString _subtitle;
    bool _busy = false;
    qreal _height = 132;
    int _spinnerTimer = 0;
    int _spinnerAngle = 0;
};
