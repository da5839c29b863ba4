/*
 * Checks how VersionInfo builds its display label from version, build number and build time,
 * leaving out each missing part with its separator, and that the info loaded for this build has a
 * parsable version and a build time.
 */
#include "services/app_version.h"
#include "services/version_info.h"

#include <QTest>

class TestVersionInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void label_data();
    void label();
    void loadsThisBuild();
};

void TestVersionInfo::label_data()
{
    const std::optional<QDateTime> built = QDateTime(QDate(2026, 3, 5), QTime(7, 4));
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("buildNumber");
    QTest::addColumn<std::optional<QDateTime>>("buildTime");
    QTest::addColumn<QString>("label");
    // The build number goes in parentheses after the version, and the build time follows a middle
    // dot with two spaces on each side, as day.month.year hours:minutes.
    QTest::newRow("all") << QStringLiteral("3.2.0") << QStringLiteral("17") << built
                         << QStringLiteral("Version 3.2.0 (17)  ·  05.03.2026 07:04");
    QTest::newRow("no build number") << QStringLiteral("3.2.0") << QString() << built
                                     << QStringLiteral("Version 3.2.0  ·  05.03.2026 07:04");
    QTest::newRow("no build time")
        << QStringLiteral("3.2.0") << QStringLiteral("17") << std::optional<QDateTime>()
        << QStringLiteral("Version 3.2.0 (17)");
    // Without a version the build number is left out too, leaving only the time.
    QTest::newRow("no version") << QString() << QStringLiteral("17") << built
                                << QStringLiteral("05.03.2026 07:04");
    // With nothing known the label is empty.
    QTest::newRow("nothing") << QString() << QString() << std::optional<QDateTime>() << QString();
}

void TestVersionInfo::label()
{
    QFETCH(QString, version);
    QFETCH(QString, buildNumber);
    QFETCH(std::optional<QDateTime>, buildTime);
    QFETCH(QString, label);

    QCOMPARE((VersionInfo{ version, buildNumber, buildTime }.label()), label);
}

void TestVersionInfo::loadsThisBuild()
{
    const VersionInfo info = VersionInfo::load();

    // The loaded version is printed if it fails to parse, to show what was read.
    QVERIFY2(AppVersion::tryParse(info.version).has_value(), qPrintable(info.version));
    QVERIFY(info.buildTime.has_value());
    QVERIFY(info.label().startsWith(QStringLiteral("Version %1").arg(info.version)));
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_version_info.moc"
