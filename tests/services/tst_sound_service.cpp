#include "services/sound_service.h"

#include <QFile>
#include <QTest>

namespace {

quint32 little32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

quint16 little16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

} // namespace

class TestSoundService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assetsArePlayableWaves_data();
    void assetsArePlayableWaves();
    void requestsGoToTheirPlayer_data();
    void requestsGoToTheirPlayer();
    void followsTheCurrentSettings();
    void disposedServiceStaysSilent();
};

void TestSoundService::assetsArePlayableWaves_data()
{
    QTest::addColumn<QString>("asset");
    QTest::newRow("success") << SoundService::successAsset;
    QTest::newRow("error") << SoundService::errorAsset;
    QTest::newRow("key") << SoundService::keyAsset;
}

// Plain PCM as QSoundEffect reads it: RIFF/WAVE, a "fmt " chunk, then the samples.
void TestSoundService::assetsArePlayableWaves()
{
    QFETCH(QString, asset);
    QFile file(QStringLiteral(":/assets/") + asset);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray wave = file.readAll();
    QVERIFY(wave.size() > 44);
    QCOMPARE(wave.first(4), QByteArray("RIFF"));
    QCOMPARE(little32(wave, 4), quint32(wave.size() - 8));
    QCOMPARE(wave.mid(8, 4), QByteArray("WAVE"));

    qsizetype at = 12;
    quint32 byteRate = 0;
    quint32 dataSize = 0;
    while (at + 8 <= wave.size()) {
        const QByteArray id = wave.mid(at, 4);
        const quint32 size = little32(wave, at + 4);
        QVERIFY(at + 8 + qsizetype(size) <= wave.size());
        if (id == "fmt ") {
            QCOMPARE(little16(wave, at + 8), quint16(1)); // PCM
            QCOMPARE(little16(wave, at + 10), quint16(1)); // mono
            QCOMPARE(little32(wave, at + 12), quint32(44100));
            QCOMPARE(little16(wave, at + 22), quint16(16));
            byteRate = little32(wave, at + 16);
        } else if (id == "data") {
            QVERIFY2(byteRate > 0, "fmt chunk before the samples");
            dataSize = size;
        }
        at += 8 + size + (size % 2);
    }
    QVERIFY(dataSize > 0);
    // A signal, not music: between a few milliseconds and one second.
    const double seconds = double(dataSize) / byteRate;
    QVERIFY2(seconds >= 0.005 && seconds <= 1.0, qPrintable(QString::number(seconds)));
}

void TestSoundService::requestsGoToTheirPlayer_data()
{
    QTest::addColumn<bool>("soundEnabled");
    QTest::addColumn<bool>("keyClickEnabled");
    QTest::addColumn<QString>("requests"); // s = success, e = error, k = key
    QTest::addColumn<QString>("signalAsset");
    QTest::addColumn<QString>("keyAsset");

    const QString none;
    QTest::newRow("all on, click during a tone")
        << true << true << "sk" << SoundService::successAsset << SoundService::keyAsset;
    QTest::newRow("error after success")
        << true << true << "se" << SoundService::errorAsset << none;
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
    QCOMPARE(sound.signalsPlayer().asset(), signalAsset);
    QCOMPARE(sound.keysPlayer().asset(), keyAsset);
    QCOMPARE(sound.isEnabled(), soundEnabled);
}

void TestSoundService::followsTheCurrentSettings()
{
    TerminalSettings settings = TerminalSettings().withSoundEnabled(false);
    SoundService sound([&settings] { return settings; });
    sound.success();
    QVERIFY(sound.signalsPlayer().asset().isEmpty());
    QVERIFY(!sound.isEnabled());

    settings = settings.withSoundEnabled(true);
    QVERIFY(sound.isEnabled());
    sound.error();
    QCOMPARE(sound.signalsPlayer().asset(), SoundService::errorAsset);
}

void TestSoundService::disposedServiceStaysSilent()
{
    const TerminalSettings settings;
    SoundService sound([&settings] { return settings; });
    sound.success();
    sound.dispose();
    sound.error();
    sound.key();
    QCOMPARE(sound.signalsPlayer().asset(), SoundService::successAsset);
    QVERIFY(sound.keysPlayer().asset().isEmpty());
    sound.dispose();
}

QTEST_GUILESS_MAIN(TestSoundService)
#include "tst_sound_service.moc"
