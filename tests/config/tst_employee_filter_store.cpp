/*
 * Tests loading and saving the employee list filter in the profile's preferences file, each test
 * inside its own TestProfile. It covers the default when nothing is stored, round trips through
 * save and load, hand-written INI content with missing or unreadable values, and a preferences
 * path taken by a folder. Warnings are either forbidden outright with failOnWarning or expected
 * exactly with ignoreMessage.
 */
#include "config/employee_filter_store.h"
#include "platform/app_paths.h"
#include "test_profile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace {

// Writes raw INI text straight into the preferences file, bypassing QSettings so unreadable values
// can be planted; the path comes from AppPaths::profile(), so a TestProfile must exist first.
void writePreferences(const QByteArray &ini)
{
    QFile file(QDir(AppPaths::profile()).filePath(QStringLiteral("preferences.ini")));
    // QVERIFY returns only from this helper, so after a failed open the calling test goes on and
    // loads whatever is there.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
}

} // namespace

class TestEmployeeFilterStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingStoredGivesTheDefault()
    {
        TestProfile profile;
        // Any warning fails the test: an empty profile must load without one.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const EmployeeFilter loaded = EmployeeFilterStore::load();
        QCOMPARE(loaded.visibility(), EmployeeVisibility::all);
        QVERIFY(loaded.worktimeOnly());
        QVERIFY(loaded.presentOnly());
    }

    void aSavedFilterComesBack_data()
    {
        QTest::addColumn<int>("visibility");
        QTest::addColumn<bool>("worktimeOnly");
        QTest::addColumn<bool>("presentOnly");

        // The ints reach the enum by static_cast, so these rows depend on its numeric values; the
        // rows below show that 2 is all.
        QTest::newRow("own account, everything off") << 0 << false << false;
        QTest::newRow("work group, time tracking only") << 1 << true << false;
        QTest::newRow("all, present only") << 2 << false << true;
    }

    void aSavedFilterComesBack()
    {
        QFETCH(int, visibility);
        QFETCH(bool, worktimeOnly);
        QFETCH(bool, presentOnly);

        TestProfile profile;
        const EmployeeFilter saved(
            static_cast<EmployeeVisibility>(visibility), worktimeOnly, presentOnly);
        EmployeeFilterStore::save(saved);
        // Besides the round trip, the raw keys are read back so the stored form itself is pinned.
        QVERIFY(EmployeeFilterStore::load() == saved);
        // Under the keys and in the form another program reading the preferences expects.
        const auto preferences = AppPaths::openPreferences();
        QCOMPARE(
            preferences->value(QStringLiteral("employee_filter_visibility")).toInt(), visibility);
        QCOMPARE(preferences->value(QStringLiteral("employee_filter_worktime_only")).toBool(),
            worktimeOnly);
        QCOMPARE(preferences->value(QStringLiteral("employee_filter_present_only")).toBool(),
            presentOnly);
    }

    void storedValues_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("visibility");
        QTest::addColumn<bool>("worktimeOnly");
        QTest::addColumn<bool>("presentOnly");
        QTest::addColumn<QString>("warning");

        QTest::newRow("only the visibility")
            << QByteArray("[General]\nemployee_filter_visibility=1\n") << 1 << true << true << "";
        // An unknown code silently becomes all, while the other keys keep their stored values.
        QTest::newRow("an unknown code is all")
            << QByteArray("[General]\nemployee_filter_visibility=7\n"
                          "employee_filter_present_only=false\n")
            << 2 << true << false << "";
        // A visibility that is not a number discards the whole file: present_only, stored as
        // false, comes back as the default true, and one warning is printed.
        QTest::newRow("a visibility that is no number")
            << QByteArray("[General]\nemployee_filter_visibility=zwei\n"
                          "employee_filter_present_only=false\n")
            << 2 << true << true << "employee_filter_visibility ist keine Zahl";
        // Likewise, an unreadable flag also throws away the readable visibility 0, giving 2, true,
        // true.
        QTest::newRow("a flag that is no flag")
            << QByteArray("[General]\nemployee_filter_visibility=0\n"
                          "employee_filter_worktime_only=vielleicht\n")
            << 2 << true << true << "employee_filter_worktime_only ist kein Schalter";
    }

    void storedValues()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, visibility);
        QFETCH(bool, worktimeOnly);
        QFETCH(bool, presentOnly);
        QFETCH(QString, warning);

        TestProfile profile;
        writePreferences(ini);
        if (warning.isEmpty()) {
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        } else {
            // The expected warning is the fixed prefix plus the row's detail; ignoreMessage also
            // fails the test if that warning never comes.
            QTest::ignoreMessage(QtWarningMsg,
                qPrintable(QStringLiteral("Filter der Mitarbeiterliste nicht lesbar: ") + warning));
        }
        QVERIFY(EmployeeFilterStore::load()
            == EmployeeFilter(
                static_cast<EmployeeVisibility>(visibility), worktimeOnly, presentOnly));
    }

    void inaccessiblePreferencesArePrintedAndNeverPassedOn()
    {
        TestProfile profile;
        // A folder where the file should be: neither readable nor writable as a file.
        QVERIFY(QDir(profile.path()).mkdir(QStringLiteral("preferences.ini")));
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Filter der Mitarbeiterliste nicht lesbar: .+")));
        // Loading falls back to the default filter after one warning instead of failing.
        QVERIFY(EmployeeFilterStore::load() == EmployeeFilter());
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^Filter der Mitarbeiterliste nicht speicherbar: .+")));
        // Saving reports the failure only as a warning; the test passes if save returns and the
        // warning has come.
        EmployeeFilterStore::save(EmployeeFilter(EmployeeVisibility::self, false, false));
    }
};

QTEST_GUILESS_MAIN(TestEmployeeFilterStore)
#include "tst_employee_filter_store.moc"
