/*
 * Checks SystemFacts against the running test binary. The executable path must be absolute and
 * named after the test. The executable time must equal the file's last modification and lie no
 * later than now. The process id, the OS version and, on Linux, the platform name must be filled.
 */
#include "platform/system_facts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTest>

class TestSystemFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesThisProcess();
};

void TestSystemFacts::describesThisProcess()
{
    const QFileInfo executable(SystemFacts::executablePath());
    QVERIFY(executable.isAbsolute());
    QCOMPARE(executable.fileName(), QStringLiteral("tst_system_facts"));

    QString error;
    const std::optional<QDateTime> built = SystemFacts::executableTime(&error);
    QVERIFY2(built.has_value(), qPrintable(error));
    QCOMPARE(*built, executable.lastModified());
    QVERIFY(*built <= QDateTime::currentDateTime());

    QVERIFY(SystemFacts::processId() > 0);
    QVERIFY(!SystemFacts::osVersion().isEmpty());
#if defined(Q_OS_LINUX)
    QCOMPARE(SystemFacts::platformName(), QStringLiteral("linux"));
#endif
}

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_system_facts.moc"
