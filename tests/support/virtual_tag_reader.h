#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

/// A private pcscd with a virtual reader and a scripted Type 2 tag (virtual_tag.py), for
/// tests that run under with-pcscd.sh. Each call waits for the script's answer.
class VirtualTagReader
{
public:
    /// Whether the test runs in its own PC/SC environment; the reason when it does not.
    static bool available(QString *why);

    /// A memory image of an NTAG213 (45 pages) with this data area from page 4 on;
    /// `access` is byte 3 of the capability container (0x0F: read only), `sizeByte` its
    /// byte 2 (data area size / 8).
    static QByteArray ntag213(
        const QByteArray &dataArea, quint8 access = 0x00, quint8 sizeByte = 0x12);
    /// The data area (from page 4 on) of a memory image.
    static QByteArray dataArea(const QByteArray &memory);

    ~VirtualTagReader();

    /// Starts pcscd, with the reader attached or not; false with the reason in `error()`.
    bool start(bool withReader = true);
    bool lay(const QByteArray &memory) { return command("lay " + memory.toHex()); }
    bool take() { return command("take"); }
    bool plug() { return command("plug"); }
    bool lock() { return command("lock"); }
    bool cutAtWrite(int writes) { return command("cut " + QByteArray::number(writes)); }
    bool mute() { return command("mute"); }
    /// From now on the reader reads one page per command, as some readers do.
    bool narrow() { return command("narrow"); }
    /// The tag's memory now.
    QByteArray memory();

    const QString &error() const { return _error; }

private:
    bool command(const QByteArray &line, QByteArray *answer = nullptr);

    QProcess _process;
    QString _error;
};
