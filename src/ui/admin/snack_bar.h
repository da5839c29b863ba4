#pragma once

#include <QLabel>
#include <QTimer>

#include <chrono>

/// A short message at the bottom of a page that goes by itself.
class SnackBar : public QLabel
{
    Q_OBJECT

public:
    explicit SnackBar(QWidget *page);

    void showMessage(
        const QString &message, std::chrono::milliseconds duration = std::chrono::seconds(4));

private:
    QTimer _timer;
};
