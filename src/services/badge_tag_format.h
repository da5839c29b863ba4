#pragma once

#include "services/badge_data.h"

#include <QByteArray>
#include <QString>

#include <optional>

/// The badge on an NFC Forum Type 2 tag: the data area from page 4 on holds TLV blocks, whose
/// NDEF block carries one well-known text record ("T") with the badge data as compact JSON.
class BadgeTagFormat
{
public:
    /// What a tag's data area yields: the badge, or why there is none (for the log).
    struct Reading
    {
        std::optional<BadgeData> badge;
        QString problem;
        /// The area ends inside a block or before the terminator: more bytes may complete it.
        bool incomplete = false;
    };

    /// Largest staff number a badge may carry: six digits, as on the number entry.
    static constexpr int maxPersnr = 999999;

    /// Reads the data area. Every fault (a length past the end, a truncated block, a foreign
    /// record, a staff number that is no integer of at most six digits) gives no badge.
    static Reading parse(const QByteArray &dataArea);
    /// The data area for a badge: its NDEF block and the terminator.
    static QByteArray encode(const BadgeData &badge);
    /// What goes into the first four bytes while the rest is written: an empty NDEF block,
    /// so that a token interrupted mid-write reads as no badge instead of as a mix.
    static QByteArray blankHead();
};
