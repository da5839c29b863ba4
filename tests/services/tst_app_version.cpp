/*
 * Checks AppVersion::tryParse and comparison through two data-driven tests. parse turns each text
 * into a version and back with toString(), so one column covers both acceptance and normalisation.
 * An empty expected string marks a text that must be rejected. compare parses both sides, which
 * every row must allow, and checks compareTo in both directions against the operators.
 */
#include "services/app_version.h"

#include <QTest>

class TestAppVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void compare_data();
    void compare();
};

void TestAppVersion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    QTest::newRow("full") << QStringLiteral("3.2.10") << QStringLiteral("3.2.10");
    QTest::newRow("major only") << QStringLiteral("3") << QStringLiteral("3.0.0");
    QTest::newRow("major and minor") << QStringLiteral("3.1") << QStringLiteral("3.1.0");
    QTest::newRow("build metadata") << QStringLiteral("3.2.0+17") << QStringLiteral("3.2.0");
    QTest::newRow("blanks") << QStringLiteral("  3 . 2 . 1 ") << QStringLiteral("3.2.1");
    QTest::newRow("leading zeros") << QStringLiteral("03.02.01") << QStringLiteral("3.2.1");
    // From here on every row expects rejection: tryParse returns none, and the test then compares
    // an empty string.
    QTest::newRow("pre-release") << QStringLiteral("3.2.0-beta") << QString();
    QTest::newRow("four parts") << QStringLiteral("3.2.1.4") << QString();
    QTest::newRow("negative") << QStringLiteral("-1.0") << QString();
    QTest::newRow("plus sign") << QStringLiteral("+1.0") << QString();
    QTest::newRow("empty part") << QStringLiteral("3..1") << QString();
    QTest::newRow("only metadata") << QStringLiteral("+17") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letters") << QStringLiteral("v3.2") << QString();
    QTest::newRow("too large") << QStringLiteral("99999999999.0") << QString();
}

void TestAppVersion::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);

    const std::optional<AppVersion> version = AppVersion::tryParse(text);
    QCOMPARE(version ? version->toString() : QString(), parsed);
}

void TestAppVersion::compare_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("order");
    QTest::newRow("patch numerically") << QStringLiteral("3.2.10") << QStringLiteral("3.2.9") << 1;
    QTest::newRow("missing parts") << QStringLiteral("3.2") << QStringLiteral("3.2.0") << 0;
    QTest::newRow("metadata ignored") << QStringLiteral("3.2.0+17") << QStringLiteral("3.2.0") << 0;
    QTest::newRow("minor before patch")
        << QStringLiteral("3.1.99") << QStringLiteral("3.2.0") << -1;
    QTest::newRow("major first") << QStringLiteral("4") << QStringLiteral("3.99.99") << 1;
}

void TestAppVersion::compare()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);

    // value() throws std::bad_optional_access if a row's text does not parse, so compare rows must
    // hold only valid versions.
    const AppVersion a = AppVersion::tryParse(left).value();
    const AppVersion b = AppVersion::tryParse(right).value();
    QCOMPARE(a.compareTo(b), order);
    // Swapping the sides must negate the result. For example, 3.2.10 against 3.2.9 gives 1 one way
    // and -1 the other.
    QCOMPARE(b.compareTo(a), -order);
    // The operators must agree with compareTo. 3.2 equals 3.2.0 because the missing part counts as
    // zero.
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a > b, order > 0);
    QCOMPARE(a < b, order < 0);
}

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_app_version.moc"
