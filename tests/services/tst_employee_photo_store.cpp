/*
 * Tests EmployeePhotoStore, which looks in a folder for the picture file named after a staff
 * number. The table shows the order of preference (.jpg, then .jpeg, then .png), that the file
 * name must match exactly, and that other extensions are ignored. Another case shows that a store
 * keeps the answers it has given and does not see later changes to the folder.
 */
#include "services/employee_photo_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates or overwrites the file with fixed content. A failed QVERIFY returns only from this
// helper, not from the calling test.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("picture");
}

} // namespace

class TestEmployeePhotoStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void photoFor_data();
    void photoFor();
    void withoutFolderThereIsNone();
    void answersAreKeptForTheLifeOfTheStore();
};

void TestEmployeePhotoStore::photoFor_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("found"); // "" for none

    // Rows 259 to 262 give the order of preference: .jpg over .jpeg, and .jpeg over .png.
    QTest::newRow("jpg before png") << QStringList{ "4711.png", "4711.jpg" } << "4711.jpg";
    QTest::newRow("jpeg before png") << QStringList{ "4711.png", "4711.jpeg" } << "4711.jpeg";
    QTest::newRow("jpg before jpeg") << QStringList{ "4711.jpeg", "4711.jpg" } << "4711.jpg";
    QTest::newRow("png alone") << QStringList{ "4711.png" } << "4711.png";
    // A .gif file and a name with no extension are both ignored.
    QTest::newRow("other extension") << QStringList{ "4711.gif", "4711" } << "";
    // Staff numbers that merely start with or are contained in 4711 do not match.
    QTest::newRow("other staff numbers") << QStringList{ "47110.jpg", "471.jpg" } << "";
    QTest::newRow("empty folder") << QStringList{} << "";
}

void TestEmployeePhotoStore::photoFor()
{
    QFETCH(QStringList, files);
    QFETCH(QString, found);
    QTemporaryDir folder;
    for (const QString &name : files)
        touch(folder.filePath(name));

    EmployeePhotoStore store(folder.path());
    // The store returns the full path inside the folder, not the bare file name.
    const std::optional<QString> expected
        = found.isEmpty() ? std::nullopt : std::optional<QString>(folder.filePath(found));
    QCOMPARE(store.photoFor(4711), expected);
}

void TestEmployeePhotoStore::withoutFolderThereIsNone()
{
    // An empty folder path never finds a photo.
    EmployeePhotoStore store{ QString() };
    QCOMPARE(store.photoFor(4711), std::nullopt);
}

void TestEmployeePhotoStore::answersAreKeptForTheLifeOfTheStore()
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("1001.png")));
    EmployeePhotoStore store(folder.path());
    QCOMPARE(store.photoFor(4711), std::nullopt);
    QCOMPARE(store.photoFor(1001), folder.filePath(QStringLiteral("1001.png")));

    // The folder is changed after the store has answered for both numbers, yet the same store
    // still gives its first answers.
    touch(folder.filePath(QStringLiteral("4711.jpg")));
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("1001.png"))));
    QCOMPARE(store.photoFor(4711), std::nullopt);
    QCOMPARE(store.photoFor(1001), folder.filePath(QStringLiteral("1001.png")));

    // A new store reads the folder as it is now.
    EmployeePhotoStore renewed(folder.path());
    QCOMPARE(renewed.photoFor(4711), folder.filePath(QStringLiteral("4711.jpg")));
    QCOMPARE(renewed.photoFor(1001), std::nullopt);
}

QTEST_GUILESS_MAIN(TestEmployeePhotoStore)
#include "tst_employee_photo_store.moc"
