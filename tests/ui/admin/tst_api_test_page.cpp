// The API test page against the stand-in with the demo company: progress and grouped results
// as the run goes, the summary card at its end, the writing box and copying the report.

#include "api/qv_api_client.h"
#include "http/sim_faults.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"
#include "punch_test_support.h"
#include "self_test_rig.h"
#include "selftest/self_test_report.h"
#include "ui/admin/api_test_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegion>
#include <QTest>
#include <QTimeZone>

using namespace PunchTestSupport;

namespace {

constexpr int readingSteps = 60;
constexpr int writingSteps = 74;
constexpr int runTimeout = 120000;

} // namespace

class TestApiTestPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsProgressAndGroupedResults();
    void summaryCardAndCopy();
    void untickingWritingRunsWithoutTheProbes();
    void failureColoursTheSummary();

private:
    std::unique_ptr<ApiTestPage> makePage();
    template <typename T>
    T *child(const ApiTestPage &page, const char *name) const
    {
        return page.findChild<T *>(QString::fromLatin1(name));
    }

    ManualClock _clock{ QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone("Europe/Berlin")) };
    std::unique_ptr<CompanyBackend> _company;
    std::unique_ptr<SimHttpServer> _server;
    TerminalSettings _settings;
    std::unique_ptr<SelfTestRig> _rig;
};

void TestApiTestPage::init()
{
    QString error;
    _company = demoCompany(_clock.clock(), &error);
    QVERIFY2(_company, qPrintable(error));
    _server = std::make_unique<SimHttpServer>(_company.get());
    QVERIFY(_server->listen() != 0);
    _settings = TerminalSettings()
                    .withBaseUrl(_server->baseUrl())
                    .withServiceUser(QStringLiteral("terminal"))
                    .withServicePassword(servicePassword());
    _rig = std::make_unique<SelfTestRig>([this] { return _settings; }, _clock.clock());
}

void TestApiTestPage::cleanup()
{
    _rig->dispose();
    _rig.reset();
    _server.reset();
    _company.reset();
}

std::unique_ptr<ApiTestPage> TestApiTestPage::makePage()
{
    auto page = std::make_unique<ApiTestPage>(_rig->services());
    page->resize(900, 700);
    page->show();
    return page;
}

void TestApiTestPage::showsProgressAndGroupedResults()
{
    auto page = makePage();
    auto *status = child<QLabel>(*page, "apiTestStatusLabel");
    auto *counter = child<QLabel>(*page, "apiTestCounterLabel");
    auto *copy = child<QPushButton>(*page, "apiTestCopyButton");
    auto *refresh = child<QPushButton>(*page, "apiTestRefreshButton");
    QVERIFY(status && counter && copy && refresh);
    QVERIFY(page->running());
    QCOMPARE(status->text(), QStringLiteral("Prüfung wird vorbereitet …"));
    QVERIFY(!copy->isEnabled());
    QVERIFY(!refresh->isEnabled());

    QTRY_COMPARE(
        status->text(), QStringLiteral("Verbindung: Server erreichbar und Konto angenommen"));
    QCOMPARE(counter->text(), QStringLiteral("1 / %1").arg(writingSteps));
    QTRY_VERIFY(copy->isEnabled());
    QVERIFY(page->running());

    QTRY_VERIFY_WITH_TIMEOUT(!page->running(), runTimeout);
    QCOMPARE(page->results().size(), writingSteps);
    QCOMPARE(page->findChildren<QWidget *>(QStringLiteral("apiResultLine")).size(), writingSteps);
    QStringList groups;
    for (const QLabel *label : page->findChildren<QLabel *>(QStringLiteral("apiTestGroupLabel")))
        groups.append(label->text());
    QCOMPARE(groups,
        (QStringList{ "Verbindung", "Rechte", "Stammdaten", "Mitarbeiter",
            "Beschäftigung und Modell", "Zeiten und Kalender", "Plausibilität der Tagessummen",
            "Wochen- und Monatsauswertung", "Urlaub", "Schreibende Funktionen",
            "Urlaub: Genehmigungsphasen", "Grenzbereiche" }));
    QCOMPARE(
        status->text(), QStringLiteral("%1 Prüfungen, 0 Fehler, 1 Hinweis.").arg(writingSteps));
    QCOMPARE(counter->text(), QString());
    QVERIFY(refresh->isEnabled());
    auto *progress = child<QProgressBar>(*page, "apiTestProgressBar");
    QCOMPARE(progress->value(), progress->maximum());
}

void TestApiTestPage::summaryCardAndCopy()
{
    auto page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(!page->running(), runTimeout);
    auto *headline = child<QLabel>(*page, "apiSummaryHeadlineLabel");
    QVERIFY(headline);
    QCOMPARE(headline->text(), QStringLiteral("Keine Fehler, aber 1 Hinweis."));
    QCOMPARE(child<QLabel>(*page, "apiSummaryWarningsLabel")->text(),
        QStringLiteral("Hinweise: Nicht prüfbare Rechte"));

    QGuiApplication::clipboard()->clear();
    // The card has just been added below the results: the click reaches the button only once
    // it is laid out and the page has scrolled to it and come to rest. Seen in view halfway
    // through the scroll, the button may have moved away from under the click.
    auto *copy = child<QPushButton>(*page, "apiSummaryCopyButton");
    QTRY_VERIFY(page->findChildren<QPropertyAnimation *>().isEmpty()
        && copy->visibleRegion() == QRegion(copy->rect()));
    QTest::mouseClick(copy, Qt::LeftButton);
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n');
    QStringList expected = SelfTestReport::asText(page->results()).split('\n');
    QVERIFY(copied.size() > 3);
    QCOMPARE(copied.first(), QStringLiteral("QVDazevodiro — API-Prüfung"));
    // Everything but the moment of writing.
    QCOMPARE(copied.mid(2), expected.mid(2));
    QVERIFY(child<QLabel>(*page, "apiTestSnackLabel")->isVisible());
    QCOMPARE(child<QLabel>(*page, "apiTestSnackLabel")->text(),
        QStringLiteral("Prüfbericht in die Zwischenablage kopiert."));
}

void TestApiTestPage::untickingWritingRunsWithoutTheProbes()
{
    auto page = makePage();
    auto *box = child<QCheckBox>(*page, "apiTestWritingCheckBox");
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!page->running(), runTimeout);
    QVERIFY(box->isEnabled());

    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(page->running());
    QVERIFY(!page->writing());
    QCOMPARE(page->results().size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!page->running(), runTimeout);
    QCOMPARE(page->results().size(), readingSteps);
    for (const ApiCheckResult &result : page->results())
        QVERIFY(result.group != QLatin1String("Schreibende Funktionen")
            && result.group != QLatin1String("Urlaub: Genehmigungsphasen"));
}

void TestApiTestPage::failureColoursTheSummary()
{
    QString error;
    QVERIFY(SimFaults::apply(QStringLiteral("not-a-list"), *_server, *_company, &error));
    auto page = makePage();
    QTRY_VERIFY_WITH_TIMEOUT(!page->running(), runTimeout);
    QCOMPARE(child<QLabel>(*page, "apiSummaryHeadlineLabel")->text(),
        QStringLiteral("1 Fehler gefunden."));
    QCOMPARE(child<QLabel>(*page, "apiTestStatusLabel")->text(),
        QStringLiteral("%1 Prüfungen, 1 Fehler, 1 Hinweis.").arg(writingSteps));
    const QStringList lines = SelfTestReport::asText(page->results()).split('\n');
    QVERIFY(lines.contains(QStringLiteral("  Urlaub — Urlaubsanträge lesen")));
}

QTEST_MAIN(TestApiTestPage)
#include "tst_api_test_page.moc"
