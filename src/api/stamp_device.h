#pragma once

#include <QString>

/// Where a stamp was recorded, as the server codes it in `stampdevice`. The terminal books
/// with the code of `terminal`.
enum class StampDevice { pc, web, terminal, manual, unknown };

/// `unknown` for a code that no device has.
StampDevice stampDeviceFromCode(int code);
int stampDeviceCode(StampDevice device);
/// "" for `unknown`.
QString stampDeviceLabel(StampDevice device);
/// "Erfasst über {label}"; "" for `unknown`, whose origin is not shown.
QString stampDeviceCaption(StampDevice device);
