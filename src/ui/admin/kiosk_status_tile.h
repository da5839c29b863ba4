#pragma once

#include "kiosk/kiosk_status.h"

#include <QLabel>

#include <optional>

/// The line under the kiosk switch of the settings page about the device-level kiosk lock.
/// It asks the platform once, when it is first shown. Where the platform has no such lock
/// (every desktop), there is nothing to say and the line stays hidden: the kiosk mode is
/// then the window's alone, as the switch describes.
class KioskStatusTile : public QLabel
{
    Q_OBJECT

public:
    explicit KioskStatusTile(QWidget *parent = nullptr);

    /// Shows what `status` says.
    void setStatus(const KioskStatus &status);
    bool hasStatus() const { return _asked; }

    /// The line for `status`; none where the platform offers no device lock.
    static std::optional<QString> textFor(const KioskStatus &status);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool _asked = false;
};
