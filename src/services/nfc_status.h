#pragma once

/// What the terminal's NFC access can do on this device, in this order.
enum class NfcStatus {
    /// NFC available and switched on.
    ready,
    /// The device has NFC, but it is switched off.
    disabled,
    /// The device has no NFC.
    unavailable,
    /// The operating system offers the terminal no NFC.
    unsupportedPlatform,
};
