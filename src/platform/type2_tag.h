#pragma once

#include "platform/pcsc_card.h"

#include <QByteArray>
#include <QString>

#include <functional>

/// The memory of an NFC Forum Type 2 tag (NTAG213/215/216 and the like) on a PC/SC reader:
/// the capability container in page 3 says how large the data area from page 4 on is and
/// whether it may be written.
class Type2Tag
{
public:
    enum class Outcome {
        ok,
        /// The token left the reader before the work was done.
        removed,
        writeProtected,
        tooSmall,
        /// No Type 2 tag formatted for NDEF data.
        unsupported,
        /// The token answered with an error, or the read-back differs.
        failed,
    };

    struct Result
    {
        Outcome outcome = Outcome::ok;
        /// Technical detail for the log, "" when all went well.
        QString detail;
    };

    /// Whether the bytes read so far hold everything the reader needs; reading stops then.
    using Complete = std::function<bool(const QByteArray &)>;

    explicit Type2Tag(const PcscCard &card);

    /// The data area, four pages per command (page by page where the reader refuses that)
    /// until `complete` holds or the area ends.
    Result readDataArea(QByteArray *area, const Complete &complete) const;
    /// Writes `area` so that an interruption leaves either the old content, an empty NDEF
    /// block or the new content: first `blankHead` into page 4, then pages 5 on, then the
    /// real page 4; afterwards reads it back and compares.
    Result writeDataArea(const QByteArray &area, const QByteArray &blankHead) const;

private:
    /// The data area's size in bytes from the capability container; `following` gets the
    /// bytes of the pages after it that came with the same read.
    Result _capability(int *size, bool *writable, QByteArray *following = nullptr) const;
    /// Whole pages from `page` on: four where the reader gives them, else one.
    PcscCard::Answer _read(int page) const;

    const PcscCard &_card;
    /// Cleared when the reader refuses to read four pages at once.
    mutable bool _fourPages = true;
};
