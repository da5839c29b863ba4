#pragma once

#include "ui/widgets/tinted_box.h"

class QLabel;

/// A notice for the employee about today (a holiday, a day without work in the model).
class DayNoticeBanner : public TintedBox
{
    Q_OBJECT

public:
    explicit DayNoticeBanner(QWidget *parent = nullptr);

    void setNote(const QString &note);
    QString note() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *_icon;
    QLabel *_text;
};
