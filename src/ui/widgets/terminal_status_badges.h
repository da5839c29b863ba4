#pragma once

#include <QWidget>

#include <chrono>
#include <optional>

class StatusBadge;

/// The badges of the header: bookings waiting for the server, and a device clock that
/// deviates from the server's. Nothing at all while neither applies.
class TerminalStatusBadges : public QWidget
{
    Q_OBJECT

public:
    explicit TerminalStatusBadges(QWidget *parent = nullptr);

    /// `clockOffset` is none while the clock is on track.
    void setState(
        qsizetype queueLength, std::optional<std::chrono::milliseconds> clockOffset, bool phone);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _rebuild();

    qsizetype _queueLength = 0;
    std::optional<std::chrono::milliseconds> _clockOffset;
    bool _phone = false;
    bool _built = false;
};
