/*
 * Converts between the server's stampdevice codes and StampDevice, and gives the German label and
 * caption for a stamp's origin. The two code functions are inverses for codes 0 to 3. Any other
 * code becomes unknown, which maps back to -1.
 */
#include "api/stamp_device.h"

StampDevice stampDeviceFromCode(int code)
{
    switch (code) {
    case 0:
        return StampDevice::pc;
    case 1:
        return StampDevice::web;
    case 2:
        return StampDevice::terminal;
    case 3:
        return StampDevice::manual;
    default:
        return StampDevice::unknown;
    }
}

int stampDeviceCode(StampDevice device)
{
    switch (device) {
    case StampDevice::pc:
        return 0;
    case StampDevice::web:
        return 1;
    case StampDevice::terminal:
        return 2;
    case StampDevice::manual:
        return 3;
    case StampDevice::unknown:
        break;
    }
    // -1 is no device's code, so stampDeviceFromCode(-1) gives unknown again.
    return -1;
}

QString stampDeviceLabel(StampDevice device)
{
    switch (device) {
    case StampDevice::pc:
        return QStringLiteral("PC");
    case StampDevice::web:
        return QStringLiteral("Web");
    case StampDevice::terminal:
        return QStringLiteral("Terminal");
    case StampDevice::manual:
        return QStringLiteral("Nachtrag");
    case StampDevice::unknown:
        break;
    }
    // Empty, so callers have no origin text to show.
    return {};
}

QString stampDeviceCaption(StampDevice device)
{
    if (device == StampDevice::unknown)
        return {};
    // terminal gives "Erfasst über Terminal".
    return QStringLiteral("Erfasst über %1").arg(stampDeviceLabel(device));
}
