/*
 * Shows a line about the platform's device-level kiosk lock, filled from a KioskStatus, and hides
 * itself when there is nothing to say. The status comes either from setStatus or, on the first
 * show, from asking KioskMode.
 */
#include "ui/admin/kiosk_status_tile.h"

#include "kiosk/kiosk_mode.h"

KioskStatusTile::KioskStatusTile(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("kioskStatusTile"));
    setProperty("muted", true);
    setWordWrap(true);
}

void KioskStatusTile::setStatus(const KioskStatus &status)
{
    // Marks the status as known, so a later showEvent never asks the platform, even when the
    // status was set from outside first.
    _asked = true;
    const std::optional<QString> text = textFor(status);
    setText(text.value_or(QString()));
    // An empty result hides the label completely.
    setVisible(text.has_value());
}

std::optional<QString> KioskStatusTile::textFor(const KioskStatus &status)
{
    if (!status.supported()) {
        return std::nullopt;
    }
    return status.deviceOwner()
        ? QStringLiteral("Gerätesperre verfügbar — das Terminal verwaltet dieses Gerät und hält "
                         "es im Kiosk-Modus fest.")
        : QStringLiteral("Gerätesperre möglich, aber das Terminal ist nicht als Verwalter "
                         "dieses Geräts eingerichtet.");
}

void KioskStatusTile::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // Only a show with no known status queries the platform.
    if (!_asked) {
        setStatus(KioskMode::status());
    }
}
