/*
 * Reads and writes the data area of a Type 2 tag through PcscCard page commands. _capability reads
 * page 3. Because a read may also return the pages that follow, it passes those bytes to
 * readDataArea as its first data. _read prefers four-page reads, and once one fails it uses single
 * pages for the rest of the object's life. writeDataArea checks the capability container, writes
 * in the blank-head order, then reads every page back.
 */
#include "platform/type2_tag.h"

#include "platform/pcsc_card.h"
#include "platform/pcsc_context.h"

namespace {

constexpr int capabilityPage = 3;
constexpr int firstDataPage = 4;
constexpr int pageSize = 4;
constexpr quint8 ndefMagic = 0xE1;

// A transport error maps to removed. A card status word maps to failed and is shown as four hex
// digits, e.g. 0x6A82 as 6a82.
Type2Tag::Result failure(const PcscCard::Answer &answer, const QString &what)
{
    // A contactless token that stops answering in the middle has left the field, whatever
    // error the reader's driver reports for it.
    if (answer.result != SCARD_S_SUCCESS) {
        return { Type2Tag::Outcome::removed,
            QStringLiteral("%1: %2").arg(what, PcscContext::describe(answer.result)) };
    }
    return { Type2Tag::Outcome::failed,
        QStringLiteral("%1: Status %2").arg(what).arg(answer.status, 4, 16, QLatin1Char('0')) };
}

} // namespace

Type2Tag::Type2Tag(const PcscCard &card)
    : _card(card)
{ }

PcscCard::Answer Type2Tag::_read(int page) const
{
    if (_fourPages) {
        PcscCard::Answer answer = _card.readFourPages(page);
        if (answer.ok()) {
            return answer;
        }
        // Asked again page by page: a reader may read only one, and an error of the token
        // itself then shows as it would have anyway.
        _fourPages = false;
    }
    return _card.readPage(page);
}

Type2Tag::Result Type2Tag::_capability(int *size, bool *writable, QByteArray *following) const
{
    const PcscCard::Answer answer = _read(capabilityPage);
    if (!answer.ok()) {
        return failure(answer, QStringLiteral("Seite 3 lesen"));
    }
    const auto magic = static_cast<quint8>(answer.data.at(0));
    if (magic != ndefMagic) {
        return { Outcome::unsupported,
            QStringLiteral("kein NDEF-Kennzeichen in Seite 3 (%1)")
                .arg(QString::fromLatin1(answer.data.toHex())) };
    }
    *size = static_cast<quint8>(answer.data.at(2)) * 8;
    // The low nibble of byte 3 grants write access: 0 means free to write.
    *writable = (static_cast<quint8>(answer.data.at(3)) & 0x0F) == 0;
    if (following) {
        *following = answer.data.mid(pageSize);
    }
    return {};
}

Type2Tag::Result Type2Tag::readDataArea(QByteArray *area, const Complete &complete) const
{
    area->clear();
    int size = 0;
    bool writable = false;
    if (const Result result = _capability(&size, &writable, area); result.outcome != Outcome::ok) {
        return result;
    }
    // Pages read beyond the data area do not belong to it.
    area->truncate(size);
    // complete is asked only once some bytes are present. Reading also stops when the area is
    // full, even if complete never holds.
    while (area->size() < size && (area->isEmpty() || !complete(*area))) {
        // The next page follows from the bytes held: 12 bytes held means pages 4 to 6 are done, so
        // page 7 comes next.
        const int page = firstDataPage + static_cast<int>(area->size() / pageSize);
        const PcscCard::Answer answer = _read(page);
        if (!answer.ok()) {
            return failure(answer, QStringLiteral("Seite %1 lesen").arg(page));
        }
        area->append(answer.data);
        // Cuts a four-page read that runs past the end back to size.
        area->truncate(size);
    }
    return {};
}

Type2Tag::Result Type2Tag::writeDataArea(const QByteArray &area, const QByteArray &blankHead) const
{
    int size = 0;
    bool writable = false;
    if (const Result result = _capability(&size, &writable); result.outcome != Outcome::ok) {
        return result;
    }
    if (!writable) {
        return { Outcome::writeProtected, QStringLiteral("Schreibschutz laut Seite 3") };
    }
    if (area.size() > size) {
        return { Outcome::tooSmall,
            QStringLiteral("%1 Bytes für %2 Bytes Speicher").arg(area.size()).arg(size) };
    }
    // Rounds up to whole pages: 10 bytes need 3 pages, and the last one is padded with two zero
    // bytes.
    const qsizetype pages = (area.size() + pageSize - 1) / pageSize;
    const QByteArray padded = area.leftJustified(pages * pageSize, '\0');
    const auto write = [&](int index, const QByteArray &bytes) {
        const PcscCard::Answer answer = _card.updatePage(firstDataPage + index, bytes);
        if (answer.ok()) {
            return Result{};
        }
        Result result
            = failure(answer, QStringLiteral("Seite %1 schreiben").arg(firstDataPage + index));
        // Only a status error on page 4 counts as write protection; a transport error stays
        // removed.
        if (answer.result == SCARD_S_SUCCESS && index == 0) {
            // The token refuses the very first page: its pages are locked.
            result.outcome = Outcome::writeProtected;
        }
        return result;
    };
    // Page 4 gets blankHead before pages 5 on change. Its real bytes are written only after all of
    // those pages are done.
    if (const Result result = write(0, blankHead); result.outcome != Outcome::ok) {
        return result;
    }
    for (qsizetype index = 1; index < pages; ++index) {
        const Result result
            = write(static_cast<int>(index), padded.mid(index * pageSize, pageSize));
        if (result.outcome != Outcome::ok) {
            return result;
        }
    }
    if (const Result result = write(0, padded.left(pageSize)); result.outcome != Outcome::ok) {
        return result;
    }
    // The read-back goes page by page through readPage, not _read. It compares each page with the
    // padded bytes, padding included.
    for (qsizetype index = 0; index < pages; ++index) {
        const PcscCard::Answer answer = _card.readPage(firstDataPage + static_cast<int>(index));
        if (!answer.ok()) {
            return failure(
                answer, QStringLiteral("Seite %1 zurücklesen").arg(firstDataPage + index));
        }
        if (answer.data != padded.mid(index * pageSize, pageSize)) {
            return {
                Outcome::failed,
                QStringLiteral("Seite %1 weicht nach dem Schreiben ab").arg(firstDataPage + index)
            };
        }
    }
    return {};
}
