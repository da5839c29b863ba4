#pragma once

#include <QString>
#include <QWidget>

class NumpadKey;
class QPushButton;

/// The on-screen numpad of the number entry and of the administrator PIN: digits 1 to 9 in
/// three rows, then "C", "0" and backspace, and a submit button across the full width.
/// It keeps no state and plays no sound; the screen that uses it owns the digits and the
/// rules about them.
class Numpad : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 420;

    Numpad(QString submitLabel, QString submitIconName, QWidget *parent = nullptr);

    void setSubmitEnabled(bool enabled);
    /// Height of every key and of the submit button, in logical pixels.
    void setKeyHeight(qreal height);

Q_SIGNALS:
    void digitPressed(QString digit);
    void backspacePressed();
    void clearPressed();
    void submitPressed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _paintSubmitIcon();

    QString _submitIconName;
    QList<NumpadKey *> _keys;
    QPushButton *_submit;
};
