/*
 * Drives virtual_tag.py over its standard input and output. start() launches the script and
 * expects a first line beginning with "ready". Each later command writes one line and reads one
 * reply, and a failure leaves its reason in _error. The static helpers build and slice NTAG213
 * memory images for lay() and memory().
 */
#include "virtual_tag_reader.h"

bool VirtualTagReader::available(QString *why)
{
    if (qEnvironmentVariable("QV_PCSC_PRIVATE") != u"1") {
        *why
            = QStringLiteral("kein eigener PC/SC-Bereich (with-pcscd.sh braucht root und unshare)");
        return false;
    }
    return true;
}

// The image is 16 header bytes (pages 0 to 3), 144 data bytes and 20 trailing bytes: 180 bytes, or
// 45 pages of 4. The data is cut or zero-padded to exactly 144 bytes, which is the default
// sizeByte 0x12 times 8.
QByteArray VirtualTagReader::ntag213(const QByteArray &dataArea, quint8 access, quint8 sizeByte)
{
    // UID with its check bytes, lock bytes, then the capability container.
    QByteArray memory = QByteArray::fromHex("04a1b2a7"
                                            "c3d4e5f6"
                                            "b2480000"
                                            "e1100000");
    // The capability container is page 3, bytes 12 to 15, so index 14 is its byte 2 and index 15
    // its byte 3.
    memory[14] = static_cast<char>(sizeByte);
    memory[15] = static_cast<char>(access);
    memory += dataArea.left(144).leftJustified(144, '\0');
    // Dynamic lock bytes and configuration pages.
    memory += QByteArray::fromHex("000000bd"
                                  "04000000"
                                  "ff000000"
                                  "00000000"
                                  "00000000");
    return memory;
}

QByteArray VirtualTagReader::dataArea(const QByteArray &memory)
{
    // Offset 16 skips pages 0 to 3, so the data area starts at page 4.
    return memory.mid(16, 144);
}

VirtualTagReader::~VirtualTagReader()
{
    // Asks the script to end by itself and waits up to 10 seconds before killing it.
    if (_process.state() != QProcess::NotRunning) {
        _process.write("quit\n");
        if (!_process.waitForFinished(10000)) {
            _process.kill();
            _process.waitForFinished();
        }
    }
}

bool VirtualTagReader::start(bool withReader)
{
    QStringList arguments{ QStringLiteral(QV_VIRTUAL_TAG_SCRIPT) };
    if (!withReader) {
        arguments << QStringLiteral("--no-reader");
    }
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QStringLiteral("python3"), arguments);
    QByteArray answer;
    // An empty command writes nothing and only reads the script's first line, which is the
    // greeting.
    if (!_process.waitForStarted(10000) || !command({}, &answer)) {
        return false;
    }
    if (!answer.startsWith("ready")) {
        _error = QString::fromUtf8(answer);
        return false;
    }
    return true;
}

QByteArray VirtualTagReader::memory()
{
    QByteArray answer;
    if (!command("dump", &answer) || !answer.startsWith("mem ")) {
        return {};
    }
    // Skips the 4 characters of "mem " before the hex decode.
    return QByteArray::fromHex(answer.mid(4));
}

bool VirtualTagReader::command(const QByteArray &line, QByteArray *answer)
{
    if (!line.isEmpty()) {
        _process.write(line + '\n');
    }
    // Loops until a whole line has arrived, waiting up to 15 seconds each time new output shows
    // up.
    while (!_process.canReadLine()) {
        if (!_process.waitForReadyRead(15000)) {
            _error = QStringLiteral("keine Antwort auf „%1“").arg(QString::fromUtf8(line));
            return false;
        }
    }
    const QByteArray reply = _process.readLine().trimmed();
    // A caller that wants the reply gets any reply as success. Without one, only "ok" counts.
    if (answer) {
        *answer = reply;
        return true;
    }
    if (reply != "ok") {
        _error = QString::fromUtf8(reply);
        return false;
    }
    return true;
}
