/*
 * Checks that Company::fromJson builds a company from the demo data file and refuses altered
 * copies of it. demoData reads the file, and withFirstEmployee changes one field of the first
 * employee. The data-driven test then expects fromJson to fail with an error text that contains a
 * given word.
 */
#include "company/company.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Returns an empty object if the file cannot be opened, so fromJson then sees no data at all
// rather than a partial company.
QJsonObject demoData()
{
    QFile file(QStringLiteral(QVSIM_DEMO_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// QJsonObject and QJsonArray are held by value, so the changed employee has to be written back
// into the array, and the array back into the data.
QJsonObject withFirstEmployee(const QString &member, const QJsonValue &value)
{
    QJsonObject data = demoData();
    QJsonArray employees = data.value(QLatin1String("employees")).toArray();
    QJsonObject first = employees.first().toObject();
    first.insert(member, value);
    employees.replace(0, first);
    data.insert(QStringLiteral("employees"), employees);
    return data;
}

} // namespace

class TestSimCompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoCompanyLoads()
    {
        QString error;
        // On failure the error string is the only diagnosis, so QVERIFY2 prints it.
        const auto company = Company::fromJson(demoData(), &error);
        QVERIFY2(company, qPrintable(error));
        const StaffAccount *terminal = company->accountByLogin(QStringLiteral("TERMINAL"));
        QVERIFY(terminal);
        QVERIFY(!terminal->worktime);
        QVERIFY(terminal->hasRight(QStringLiteral("R_HOLIDAY_VIEW")));
        const StaffAccount *anna = company->accountByPersnr(4711);
        QVERIFY(anna && anna->worktime && anna->photo);
        QVERIFY(!anna->hasRight(QStringLiteral("R_WORKTIMESTAMP_SEEALL")));
        // Looking the account up by its user number in lower case must give back the same pointer,
        // so account() matches user numbers without regard to case.
        QCOMPARE(company->account(anna->userNr.toLower()), anna);
        QVERIFY(company->modelOf(*anna));
        QVERIFY(company->workplace(anna->workplaceNr)->active);
        // Numbers stay the same across starts, so terminals keep their caches.
        QCOMPARE(
            Company::fromJson(demoData(), &error)->accountByPersnr(4711)->userNr, anna->userNr);
    }

    // Each row pairs a broken data set with a word that the refusal message must contain, usually
    // the name of the bad member or the offending value.
    void brokenDataIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("expected");
        QJsonObject zone = demoData();
        zone.insert(QStringLiteral("timezone"), QStringLiteral("Europa/Nirgendwo"));
        QTest::newRow("zone") << zone << "timezone";
        QTest::newRow("password in clear")
            << withFirstEmployee("passwordHash", "demo1234") << "pbkdf2-sha256";
        QTest::newRow("unknown right")
            << withFirstEmployee("rights", QJsonArray{ "R_ALLES" }) << "R_ALLES";
        QTest::newRow("unknown model")
            << withFirstEmployee("workModel", "Vier-Tage-Woche") << "workModel";
        // Staff number 1001 already belongs to another employee in the demo data, so giving it to
        // the first employee makes it appear twice.
        QTest::newRow("double staff number") << withFirstEmployee("persnr", 1001) << "persnr";
        QJsonObject holiday = demoData();
        holiday.insert(
            QStringLiteral("holidays"), QJsonArray{ QJsonObject{ { "name", "Tag des Bieres" } } });
        QTest::newRow("holiday") << holiday << "Tag des Bieres";
    }

    void brokenDataIsRefused()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, expected);
        QString error;
        QVERIFY(!Company::fromJson(data, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSimCompany)
#include "tst_sim_company.moc"
