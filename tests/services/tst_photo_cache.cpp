/*
 * Tests PhotoCache, which keeps portrait pictures as files named after a sanitized user number in
 * a folder of the profile, and judges them by their file modification time against an injected
 * clock. Files are planted with a set modification time to test the age limit, files dated in the
 * future, unusable content and sweeping. An empty folder turns the cache off.
 */
#include "company/portrait_png.h"
#include "manual_clock.h"
#include "services/photo_cache.h"
#include "test_profile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString kUserNr = QStringLiteral("{1A2B3C4D-5E6F-4A1B-8C2D-9E8F7A6B5C4D}");
// The user number without braces, with the .img ending.
const QString kFileName = QStringLiteral("1A2B3C4D-5E6F-4A1B-8C2D-9E8F7A6B5C4D.img");

QByteArray picture()
{
    // A small real PNG, so reads can check that the content is a usable picture.
    return PortraitPng::render(4711, 16);
}

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Written out first, or closing the file would set the time anew.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestPhotoCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fileNameFor_data();
    void fileNameFor();
    void defaultFolderLiesInTheProfile();
    void writtenPhotoIsReadBack();
    void rewriteReplacesTheFileWhole();
    void readByAge_data();
    void readByAge();
    void photoAgesWithTheClock();
    void unusableFilesAreIgnored_data();
    void unusableFilesAreIgnored();
    void withoutFolderNothingIsKept();
    void sweepRemovesStaleAndFutureFiles();
    void sweepOfMissingFolder();

private:
    std::unique_ptr<TestProfile> _profile;
    std::unique_ptr<ManualClock> _clock;
    QString _folder;
};

void TestPhotoCache::init()
{
    _profile = std::make_unique<TestProfile>();
    // Files the cache writes get their time from the real clock; the cache's clock starts
    // just after it, so that they are not dated in its future.
    _clock = std::make_unique<ManualClock>(QDateTime::currentDateTime().addSecs(1));
    // Inside the test profile, so each test's files go away with the profile.
    _folder = AppPaths::defaultPhotoCacheDirectory();
}

void TestPhotoCache::cleanup()
{
    _clock.reset();
    _profile.reset();
}

void TestPhotoCache::fileNameFor_data()
{
    QTest::addColumn<QString>("userNr");
    QTest::addColumn<QString>("fileName");

    // Letters, digits, '.', '_' and '-' are kept and everything else is dropped, including
    // non-ASCII letters. An empty result becomes "_", and the name is cut to 80 characters before
    // ".img".
    QTest::newRow("number in braces") << kUserNr << kFileName;
    QTest::newRow("kept characters") << "a.B_9-z"
                                     << "a.B_9-z.img";
    // The colon, backslashes and slashes are removed, so no name can leave the folder:
    // C:\..\x/../y gives C..x..y.
    QTest::newRow("path separators and drive") << "C:\\..\\x/../y"
                                               << "C..x..y.img";
    QTest::newRow("blanks and umlauts") << "Jörg Müller"
                                        << "JrgMller.img";
    QTest::newRow("nothing left") << "{}"
                                  << "_.img";
    QTest::newRow("cut to 80") << QString(100, QLatin1Char('a'))
                               << QString(80, QLatin1Char('a')) + ".img";
}

void TestPhotoCache::fileNameFor()
{
    QFETCH(QString, userNr);
    QFETCH(QString, fileName);
    QCOMPARE(PhotoCache::fileNameFor(userNr), fileName);
}

void TestPhotoCache::defaultFolderLiesInTheProfile()
{
    // A default-constructed cache uses the photos folder inside the profile.
    QCOMPARE(PhotoCache().folder(), QDir(_profile->path()).filePath(QStringLiteral("photos")));
}

void TestPhotoCache::writtenPhotoIsReadBack()
{
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    // Nothing is cached before the first write.
    QCOMPARE(cache.read(kUserNr), std::nullopt);
    cache.write(kUserNr, picture());
    QCOMPARE(cache.read(kUserNr), picture());
    // The folder is made on the first write and holds the one file, no leftovers.
    QCOMPARE(QDir(_folder).entryList(QDir::Files | QDir::Hidden), QStringList{ kFileName });
}

void TestPhotoCache::rewriteReplacesTheFileWhole()
{
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    cache.write(kUserNr, PortraitPng::render(1, 160));
    const QByteArray smaller = PortraitPng::render(2, 16);
    // A smaller picture after a larger one: the read must not carry bytes left over from the first
    // file.
    cache.write(kUserNr, smaller);
    QCOMPARE(cache.read(kUserNr), smaller);
    QCOMPARE(QDir(_folder).entryList(QDir::Files | QDir::Hidden), QStringList{ kFileName });
}

void TestPhotoCache::readByAge_data()
{
    // The modification time is set this many seconds before the clock's now.
    QTest::addColumn<qint64>("ageSeconds"); // negative: dated in the future
    QTest::addColumn<bool>("used");

    QTest::newRow("fresh") << qint64(0) << true;
    // The rows put the limit between 7 days less one minute, which is used, and 8 days, which is
    // not. A file dated a day ahead is not used either.
    QTest::newRow("almost 7 days") << qint64(7 * 86400 - 60) << true;
    QTest::newRow("8 days") << qint64(8 * 86400) << false;
    QTest::newRow("tomorrow") << qint64(-86400) << false;
}

void TestPhotoCache::readByAge()
{
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, used);
    QVERIFY(QDir().mkpath(_folder));
    // The file is dated relative to the cache's clock, not the real one.
    writeFile(QDir(_folder).filePath(kFileName), picture(), _clock->now().addSecs(-ageSeconds));
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    QCOMPARE(cache.read(kUserNr).has_value(), used);
}

void TestPhotoCache::photoAgesWithTheClock()
{
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    cache.write(kUserNr, picture());
    // Six days on, the picture is still used. Two more days put it past the limit.
    _clock->advance(6 * 24h);
    QCOMPARE(cache.read(kUserNr), picture());
    _clock->advance(2 * 24h);
    QCOMPARE(cache.read(kUserNr), std::nullopt);
}

void TestPhotoCache::unusableFilesAreIgnored_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("<html>Fehler</html>");
    // Four bytes cut off the start make the file no longer read as a picture.
    QTest::newRow("cut off at the start") << picture().mid(4);
}

void TestPhotoCache::unusableFilesAreIgnored()
{
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(_folder));
    writeFile(QDir(_folder).filePath(kFileName), content, _clock->now());
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    QCOMPARE(cache.read(kUserNr), std::nullopt);
}

void TestPhotoCache::withoutFolderNothingIsKept()
{
    // An empty folder turns the cache off: writes keep nothing, reads find nothing and sweeping
    // removes nothing.
    const PhotoCache cache(QString(), PhotoCache::defaultMaximumAge, _clock->clock());
    cache.write(kUserNr, picture());
    QCOMPARE(cache.read(kUserNr), std::nullopt);
    QCOMPARE(cache.sweep(), 0);
    QVERIFY(!QDir(_folder).exists());

    const PhotoCache withFolder(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    // An empty user number or empty picture bytes write nothing, so the folder is never created.
    withFolder.write(QString(), picture());
    withFolder.write(kUserNr, QByteArray());
    QVERIFY(!QDir(_folder).exists());
}

void TestPhotoCache::sweepRemovesStaleAndFutureFiles()
{
    QVERIFY(QDir().mkpath(_folder));
    const QDir folder(_folder);
    const QDateTime now = _clock->now();
    writeFile(folder.filePath(QStringLiteral("fresh.img")), picture(), now.addSecs(-3600));
    writeFile(folder.filePath(QStringLiteral("old.img")), picture(), now.addDays(-8));
    writeFile(folder.filePath(QStringLiteral("tomorrow.img")), picture(), now.addDays(1));
    // An old file without the .img ending, which the sweep must leave alone.
    writeFile(folder.filePath(QStringLiteral("notes.txt")), "x", now.addDays(-30));

    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    // The 8-day-old and the future-dated .img files are removed; the fresh one and notes.txt
    // remain.
    QCOMPARE(cache.sweep(), 2);
    QStringList left = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, (QStringList{ "fresh.img", "notes.txt" }));
    // A second sweep finds nothing left to remove.
    QCOMPARE(cache.sweep(), 0);
}

void TestPhotoCache::sweepOfMissingFolder()
{
    const PhotoCache cache(_folder, PhotoCache::defaultMaximumAge, _clock->clock());
    // No folder has been made, so sweeping removes nothing and reports 0.
    QCOMPARE(cache.sweep(), 0);
}

QTEST_GUILESS_MAIN(TestPhotoCache)
#include "tst_photo_cache.moc"
