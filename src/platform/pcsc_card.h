#pragma once

#include "platform/pcsc_api.h"

#include <QByteArray>
#include <QString>

class PcscContext;

/// A card (an NFC token) on a reader, spoken to through the reader's pseudo-APDUs for
/// contactless storage cards: get data for the UID, read binary and update binary by page.
class PcscCard
{
public:
    /// One exchange: `result` is the PC/SC call's, `status` the card's status word.
    struct Answer
    {
        LONG result = SCARD_S_SUCCESS;
        quint16 status = 0;
        QByteArray data;

        bool ok() const { return result == SCARD_S_SUCCESS && status == 0x9000; }
    };

    PcscCard() = default;
    ~PcscCard();
    PcscCard(const PcscCard &) = delete;
    PcscCard &operator=(const PcscCard &) = delete;

    LONG connect(const PcscContext &context, const QString &reader);
    void disconnect();

    Answer transmit(const QByteArray &command) const;
    /// FF CA 00 00 00.
    Answer uid() const { return transmit(QByteArray::fromHex("ffca000000")); }
    /// FF B0 00 page 04: the four bytes of one page.
    Answer readPage(int page) const;
    /// FF B0 00 page 10: four pages in one exchange, as the Type 2 READ command returns them;
    /// whole pages only, as many as the reader gave.
    Answer readFourPages(int page) const;
    /// FF D6 00 page 04 data: four bytes.
    Answer updatePage(int page, const QByteArray &fourBytes) const;

private:
    Answer _readBinary(int page, int length) const;

    SCARDHANDLE _card = 0;
    DWORD _protocol = 0;
    bool _connected = false;
};
