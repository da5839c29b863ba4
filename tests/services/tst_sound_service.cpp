/*
 * Checks SoundService and WaveSound: the bundled assets parse as short mono 16-bit 44100 Hz waves,
 * hand-built RIFF files are accepted or refused, and each request lands on the signals or keys
 * player according to the settings in force at call time. The helpers in the anonymous namespace
 * assemble WAVE bytes chunk by chunk, so each malformed row differs from a valid file in one way.
 * Every service gets a lambda that returns a TerminalSettings held by the test by reference, so
 * changing that variable changes what the service sees. Playback tests run only when QV_AUDIO_SINK
 * is set, and one redirects PULSE_SERVER to provoke a missing output.
 */
#include "services/sound_service.h"
#include "services/wave_sound.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

// Builds one RIFF chunk from the four-byte id, the body length as a 32-bit little-endian count,
// the body, and a zero pad byte when the length is odd. For "abc" the size bytes are 03 00 00 00
// and the chunk is 4+4+3+1 = 12 bytes, with the pad left out of the size.
QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray bytes = id;
    const quint32 size = quint32(body.size());
    // Lowest byte first, using shifts of 0, 8, 16 and 24 bits.
    for (int i = 0; i < 4; ++i)
        bytes.append(char((size >> (8 * i)) & 0xff));
    return bytes + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// Wraps the inner chunks in the outer RIFF chunk whose body starts with the WAVE form type, so its
// size covers "WAVE" plus every inner chunk and its pad.
QByteArray riff(const QByteArray &chunks)
{
    return chunk("RIFF", "WAVE" + chunks);
}

// "fmt " body: format tag, channels, rate, byte rate, block align, bits.
QByteArray formatBody(quint16 tag, quint16 bits)
{
    // Tag and bits are written as two hex digits followed by a "00" high byte, so only values up
    // to 255 fit: tag 1 becomes bytes 01 00 and bits 24 becomes 18 00. The middle fields are the
    // same for every row.
    return QByteArray::fromHex(QByteArray::number(tag, 16).rightJustified(2, '0') + "00" + "0100"
               + "44ac0000" + "88580100" + "0200")
        + QByteArray::fromHex(QByteArray::number(bits, 16).rightJustified(2, '0') + "00");
}

} // namespace

class TestSoundService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assetsArePlayableWaves_data();
    void assetsArePlayableWaves();
    void malformedWavesAreRefused_data();
    void malformedWavesAreRefused();
    void requestsGoToTheirPlayer_data();
    void requestsGoToTheirPlayer();
    void followsTheCurrentSettings();
    void tonesAndClicksPlayTogether();
    void missingOutputIsReportedOnce();
    void disposedServiceStaysSilent();
};

// One row per asset name the service exposes, so every sound it can play is checked.
void TestSoundService::assetsArePlayableWaves_data()
{
    QTest::addColumn<QString>("asset");
    QTest::newRow("success") << SoundService::successAsset;
    QTest::newRow("error") << SoundService::errorAsset;
    QTest::newRow("key") << SoundService::keyAsset;
}

void TestSoundService::assetsArePlayableWaves()
{
    QFETCH(QString, asset);
    // The ":" prefix reads from the Qt resource system, so the assets have to be built into this
    // test.
    QFile file(QStringLiteral(":/assets/") + asset);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const auto sound = WaveSound::parse(file.readAll());
    QVERIFY(sound);
    QCOMPARE(sound->format().channels, 1);
    QCOMPARE(sound->format().rate, 44100);
    QVERIFY(sound->format().sample == PcmFormat::Sample::int16);
    // A signal, not music: between a few milliseconds and one second.
    const double seconds
        = double(sound->format().durationOf(sound->samples().size()).count()) / 1e6;
    // Dividing the count by 1e6 reads durationOf's result as microseconds.
    QVERIFY2(seconds >= 0.005 && seconds <= 1.0, qPrintable(QString::number(seconds)));
}

void TestSoundService::malformedWavesAreRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    // Every row uses these eight 0x10 bytes, so the accepted row can be checked for exactly the
    // samples returned.
    const QByteArray samples(8, '\x10');
    const QByteArray pcm = chunk("fmt ", formatBody(1, 16));
    // The LIST chunk has an odd three-byte body, so the parser must step over its pad byte to find
    // fmt and data; an unknown chunk before fmt is allowed.
    QTest::newRow("pcm, odd chunk padded")
        << riff(chunk("LIST", "abc") + pcm + chunk("data", samples)) << true;
    QTest::newRow("empty") << QByteArray() << false;
    // mid(4) drops only the leading "RIFF" id, so the magic is the single difference from a valid
    // file.
    QTest::newRow("not riff") << QByteArray("RIFX").append(riff(pcm).mid(4)) << false;
    QTest::newRow("compressed") << riff(chunk("fmt ", formatBody(2, 16)) + chunk("data", samples))
                                << false;
    QTest::newRow("24-bit") << riff(chunk("fmt ", formatBody(1, 24)) + chunk("data", samples))
                            << false;
    QTest::newRow("samples before format") << riff(chunk("data", samples) + pcm) << false;
    QTest::newRow("no samples") << riff(pcm) << false;
    // chopped(2) removes the last two sample bytes while the data chunk still declares eight, so
    // the declared length runs past the end of the input.
    QTest::newRow("data longer than file")
        << riff(pcm + chunk("data", samples)).chopped(2) << false;
}

void TestSoundService::malformedWavesAreRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    const auto sound = WaveSound::parse(file);
    QCOMPARE(bool(sound), accepted);
    if (sound)
        QCOMPARE(sound->samples(), QByteArray(8, '\x10'));
}

void TestSoundService::requestsGoToTheirPlayer_data()
{
    QTest::addColumn<bool>("soundEnabled");
    QTest::addColumn<bool>("keyClickEnabled");
    QTest::addColumn<QString>("requests"); // s = success, e = error, k = key
    QTest::addColumn<QString>("signalAsset");
    QTest::addColumn<QString>("keyAsset");

    // signalAsset and keyAsset name the last asset each player was given; an empty QString means
    // the player got none.
    const QString none;
    // A key after success leaves the tone's asset on the signals player, so the click went to its
    // own player.
    QTest::newRow("all on, click during a tone")
        << true << true << "sk" << SoundService::successAsset << SoundService::keyAsset;
    QTest::newRow("error after success")
        << true << true << "se" << SoundService::errorAsset << none;
    // Sound off silences success and error only; key clicks follow keyClickEnabled alone.
    QTest::newRow("sound off, clicks on: digits click, bookings are silent")
        << false << true << "kske" << none << SoundService::keyAsset;
    QTest::newRow("sound on, clicks off")
        << true << false << "kes" << SoundService::successAsset << none;
    QTest::newRow("all off") << false << false << "sek" << none << none;
}

void TestSoundService::requestsGoToTheirPlayer()
{
    QFETCH(bool, soundEnabled);
    QFETCH(bool, keyClickEnabled);
    QFETCH(QString, requests);
    QFETCH(QString, signalAsset);
    QFETCH(QString, keyAsset);
    const TerminalSettings settings
        = TerminalSettings().withSoundEnabled(soundEnabled).withKeyClickEnabled(keyClickEnabled);
    SoundService sound([&settings] { return settings; });
    QCOMPARE(sound.signalsPlayer().id(), QStringLiteral("qvdazevodiro_signals"));
    QCOMPARE(sound.keysPlayer().id(), QStringLiteral("qvdazevodiro_keys"));

    for (const QChar request : requests) {
        if (request == u's')
            sound.success();
        else if (request == u'e')
            sound.error();
        else
            sound.key();
    }
    // Only the last request per player is checked, so "se" expects the error asset.
    QCOMPARE(sound.signalsPlayer().asset(), signalAsset);
    QCOMPARE(sound.keysPlayer().asset(), keyAsset);
    // isEnabled follows the sound switch alone: the row with clicks on and sound off expects
    // false.
    QCOMPARE(sound.isEnabled(), soundEnabled);
}

void TestSoundService::followsTheCurrentSettings()
{
    TerminalSettings settings = TerminalSettings().withSoundEnabled(false);
    // The lambda captures settings by reference, so every call reads the value at that moment.
    SoundService sound([&settings] { return settings; });
    sound.success();
    QVERIFY(sound.signalsPlayer().asset().isEmpty());
    QVERIFY(!sound.isEnabled());

    // Reassigning the local variable is all it takes; no notification reaches the service.
    settings = settings.withSoundEnabled(true);
    QVERIFY(sound.isEnabled());
    sound.error();
    QCOMPARE(sound.signalsPlayer().asset(), SoundService::errorAsset);
}

void TestSoundService::tonesAndClicksPlayTogether()
{
    // Start and completion counts need real playback, so the test runs only where an audio sink
    // has been set up.
    if (!qEnvironmentVariableIsSet("QV_AUDIO_SINK"))
        QSKIP("needs a sound output: run through tests/support/with-audio.sh");
    const TerminalSettings settings;
    SoundService sound([&settings] { return settings; });
    sound.success();
    sound.key();
    // Each went to its own output and started there; the click did not replace the tone.
    QCOMPARE(sound.signalsPlayer().starts(), 1);
    QCOMPARE(sound.keysPlayer().starts(), 1);
    QCOMPARE(sound.signalsPlayer().asset(), SoundService::successAsset);
    QCOMPARE(sound.keysPlayer().asset(), SoundService::keyAsset);
    // The same asset again starts over instead of queueing behind the first.
    sound.success();
    QCOMPARE(sound.signalsPlayer().starts(), 2);
    QCOMPARE(sound.keysPlayer().starts(), 1);
    // The first tone was cut off; the second and the click reached the speaker in full.
    QTRY_VERIFY_WITH_TIMEOUT(!sound.signalsPlayer().isPlaying(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!sound.keysPlayer().isPlaying(), 5000);
    // Signals completed once although started twice, because the first start was interrupted.
    QCOMPARE(sound.signalsPlayer().completed(), 1);
    QCOMPARE(sound.keysPlayer().completed(), 1);
    sound.success();
    sound.dispose();
    // Checked without waiting: dispose must stop a tone that has only just started.
    QVERIFY(!sound.signalsPlayer().isPlaying());
}

void TestSoundService::missingOutputIsReportedOnce()
{
    // The previous value is kept so the scope guard can restore it when the test ends, even when a
    // check returns early.
    const QByteArray server = qgetenv("PULSE_SERVER");
    const auto restore = qScopeGuard([&server] { qputenv("PULSE_SERVER", server); });
    // A socket path that does not exist keeps the PulseAudio client from connecting, so every
    // start fails.
    qputenv("PULSE_SERVER", "unix:/nonexistent/qv-pulse.sock");
    const QRegularExpression missing(
        QStringLiteral("^Signalton nicht abspielbar "
                       "\\(sounds/(success|error)\\.wav\\): kein Audioausgang"));
    // ignoreMessage swallows one matching warning and fails the test if none arrives, and
    // failOnWarning turns any further match into a failure, so together they require exactly one
    // report.
    QTest::ignoreMessage(QtWarningMsg, missing);
    QTest::failOnWarning(missing);
    const TerminalSettings settings;
    SoundService sound([&settings] { return settings; });
    // Each request tries again without holding up the caller; only the first failure is told.
    for (int i = 0; i < 3; ++i) {
        sound.success();
        QTRY_VERIFY_WITH_TIMEOUT(!sound.signalsPlayer().isPlaying(), 5000);
    }
    sound.error();
    QTRY_VERIFY_WITH_TIMEOUT(!sound.signalsPlayer().isPlaying(), 5000);
    // Four requests gave four starts, each retrying the output, and none completed.
    QCOMPARE(sound.signalsPlayer().starts(), 4);
    QCOMPARE(sound.signalsPlayer().completed(), 0);
}

void TestSoundService::disposedServiceStaysSilent()
{
    const TerminalSettings settings;
    SoundService sound([&settings] { return settings; });
    // Success before dispose sets the signals asset; the later error and key must leave both
    // players as they were.
    sound.success();
    sound.dispose();
    sound.error();
    sound.key();
    QCOMPARE(sound.signalsPlayer().asset(), SoundService::successAsset);
    QVERIFY(sound.keysPlayer().asset().isEmpty());
    // A second dispose is called to show that repeating it is allowed.
    sound.dispose();
}

QTEST_GUILESS_MAIN(TestSoundService)
#include "tst_sound_service.moc"
