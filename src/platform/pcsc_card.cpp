/*
 * Wraps one PC/SC card handle. connect opens it in shared mode, and disconnect or the destructor
 * closes it. Each read and write builds a reader command and sends it through transmit, which
 * splits the reply into data and the trailing status word.
 */
#include "platform/pcsc_card.h"

#include "platform/pcsc_context.h"

#include <algorithm>

PcscCard::~PcscCard()
{
    disconnect();
}

LONG PcscCard::connect(const PcscContext &context, const QString &reader)
{
    // Closing any earlier handle first keeps a second connect from leaking it.
    disconnect();
    const QByteArray name = reader.toUtf8();
    const LONG result = Pcsc::connect(context.handle(), name.constData(), &_card, &_protocol);
    // After a failed connect, transmit answers SCARD_E_INVALID_HANDLE without calling the card.
    _connected = result == SCARD_S_SUCCESS;
    return result;
}

void PcscCard::disconnect()
{
    if (_connected) {
        SCardDisconnect(_card, SCARD_LEAVE_CARD);
        _connected = false;
    }
}

PcscCard::Answer PcscCard::transmit(const QByteArray &command) const
{
    Answer answer;
    if (!_connected) {
        answer.result = SCARD_E_INVALID_HANDLE;
        return answer;
    }
    const SCARD_IO_REQUEST *pci = _protocol == SCARD_PROTOCOL_T1 ? SCARD_PCI_T1 : SCARD_PCI_T0;
    unsigned char buffer[258];
    // length goes in as the buffer's capacity and comes back as the count of bytes received.
    DWORD length = sizeof(buffer);
    answer.result
        = SCardTransmit(_card, pci, reinterpret_cast<const unsigned char *>(command.constData()),
            static_cast<DWORD>(command.size()), nullptr, buffer, &length);
    if (answer.result != SCARD_S_SUCCESS) {
        return answer;
    }
    if (length < 2) {
        answer.result = SCARD_F_COMM_ERROR;
        return answer;
    }
    // The last two bytes form the status word: a reply ending 90 00 gives 0x9000, and data keeps
    // every byte before them.
    answer.status = static_cast<quint16>((buffer[length - 2] << 8) | buffer[length - 1]);
    answer.data
        = QByteArray(reinterpret_cast<const char *>(buffer), static_cast<qsizetype>(length - 2));
    return answer;
}

PcscCard::Answer PcscCard::_readBinary(int page, int length) const
{
    QByteArray command = QByteArray::fromHex("ffb00000");
    // Byte 3 takes the page and the length is appended, so page 4 with length 16 gives FF B0 00 04
    // 10. Only the low eight bits of page are sent.
    command[3] = static_cast<char>(page);
    command.append(static_cast<char>(length));
    return transmit(command);
}

PcscCard::Answer PcscCard::readPage(int page) const
{
    Answer answer = _readBinary(page, 4);
    // Some readers answer with four pages where one was asked for.
    if (answer.ok() && answer.data.size() < 4) {
        answer.status = 0x6700;
    }
    answer.data.truncate(4);
    return answer;
}

PcscCard::Answer PcscCard::readFourPages(int page) const
{
    Answer answer = _readBinary(page, 16);
    // Cut to whole pages of at most 16 bytes: 10 bytes give 8. Fewer than 4 give none, and ok() is
    // then made to fail.
    answer.data.truncate(std::min<qsizetype>(answer.data.size(), 16) / 4 * 4);
    if (answer.ok() && answer.data.isEmpty()) {
        answer.status = 0x6700;
    }
    return answer;
}

PcscCard::Answer PcscCard::updatePage(int page, const QByteArray &fourBytes) const
{
    QByteArray command = QByteArray::fromHex("ffd60000");
    command[3] = static_cast<char>(page);
    command.append('\x04');
    // Pads or cuts the data to exactly four bytes, so the two bytes 01 02 are sent as 01 02 00 00.
    command.append(fourBytes.left(4).leftJustified(4, '\0'));
    return transmit(command);
}
