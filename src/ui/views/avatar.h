#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

class Employee;

/// The employee's photo in a rounded square, or the initials when there is none or it
/// cannot be decoded.
class Avatar : public QWidget
{
    Q_OBJECT

public:
    explicit Avatar(QWidget *parent = nullptr);

    /// Bytes win over the file; both may be empty.
    void setEmployee(const Employee &employee, const QString &photoFile,
        const QByteArray &photoBytes, bool phone);
    bool showsPhoto() const { return !_photo.isNull(); }
    const QString &initials() const { return _initials; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap _photo;
    QString _initials;
};
