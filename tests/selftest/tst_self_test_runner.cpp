// The runner, its summary, the text report and the headless exit codes and JSON, on fixed
// catalogues and result lists.

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "self_test_rig.h"
#include "selftest/api_self_test.h"
#include "selftest/headless_self_test.h"
#include "selftest/self_test_context.h"
#include "selftest/self_test_report.h"
#include "selftest/self_test_step.h"
#include "selftest/self_test_summary.h"
#include "util/blocking_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

// Lets result lists be QTest columns and be read out of the QVariant arguments of the runFinished
// signal.
Q_DECLARE_METATYPE(QList<ApiCheckResult>)

namespace {

// Builds a result in the order of ApiCheckResult's fields: group, title, verdict, text, hint,
// duration in milliseconds.
ApiCheckResult result(QString group, QString title, CheckVerdict verdict, QString text,
    QString hint = {}, int millis = 0)
{
    return { std::move(group), std::move(title), verdict, std::move(text), std::move(hint),
        std::chrono::milliseconds(millis) };
}

// A coroutine that finishes at once with the given outcome, for steps that pass or warn.
QCoro::Task<CheckOutcome> yields(CheckOutcome outcome)
{
    co_return outcome;
}

// Throws before any co_return; the co_return only makes this a coroutine, so the exception reaches
// the runner through the task.
QCoro::Task<CheckOutcome> throwsServerError()
{
    throw QvException(
        QvErrorKind::server, QStringLiteral("Der Server lehnt ab."), QStringLiteral("HTTP 500"));
    co_return CheckOutcome::ok(QString());
}

// Throws a bare QString rather than an exception object.
QCoro::Task<CheckOutcome> throwsText()
{
    throw QStringLiteral("kaputt");
    co_return CheckOutcome::ok(QString());
}

// Throws a std::runtime_error; the step's result must still carry its message.
QCoro::Task<CheckOutcome> throwsOther()
{
    throw std::runtime_error("anders kaputt");
    co_return CheckOutcome::ok(QString());
}

/// The runner with a catalogue of the test's choosing.
class ScriptedSelfTest : public ApiSelfTest
{
public:
    using ApiSelfTest::ApiSelfTest;

    // The steps run in this order; steps() copies the list on each call.
    QList<SelfTestStep> catalogue;
    /// Before this step (counting from 1) starts its check, the listener cancels.
    int cancelDuring = 0;

protected:
    // Ignores the context and returns the catalogue; when cancelDuring is set, it wraps that
    // step's check so the wrapper first cancels and then runs the original check.
    QList<SelfTestStep> steps(SelfTestContext &) override
    {
        QList<SelfTestStep> steps = catalogue;
        if (cancelDuring > 0) {
            // cancelDuring counts from 1, so 2 picks steps[1]; the value must not exceed the
            // catalogue's size.
            SelfTestStep &step = steps[cancelDuring - 1];
            // The original check is captured by value, so the wrapper never calls itself.
            step.check = [this, check = step.check] {
                cancel();
                return check();
            };
        }
        return steps;
    }
};

} // namespace

class TestSelfTestRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void everyStepYieldsOneResultInOrder();
    void cancellingStopsAfterTheStepUnderWay();
    void summary_data();
    void summary();
    void reportByteForByte();
    void reportOfNoResults();
    void exitCodes_data();
    void exitCodes();
    void jsonHoldsEveryResult();

private:
    std::unique_ptr<ScriptedSelfTest> makeRunner();

    TerminalSettings _settings;
    std::unique_ptr<SelfTestRig> _rig;
};

void TestSelfTestRunner::init()
{
    // A default Clock and empty settings are enough, since these runs only execute fixed
    // catalogues.
    _rig = std::make_unique<SelfTestRig>([this] { return _settings; }, Clock());
}

void TestSelfTestRunner::cleanup()
{
    _rig.reset();
}

std::unique_ptr<ScriptedSelfTest> TestSelfTestRunner::makeRunner()
{
    // false leaves the writing probes out; the scripted catalogue replaces the real steps in any
    // case.
    return std::make_unique<ScriptedSelfTest>(_rig->services(), false);
}

void TestSelfTestRunner::everyStepYieldsOneResultInOrder()
{
    auto runner = makeRunner();
    // Five steps cover each path of an outcome: ok, a QvException, a thrown QString, a
    // std::runtime_error, and a warning with a two-line hint.
    runner->catalogue = {
        { "A", "eins", [] { return yields(CheckOutcome::ok("gut")); }, "Hinweis eins" },
        { "A", "zwei", [] { return throwsServerError(); }, "Dort nachsehen." },
        { "B", "drei", [] { return throwsText(); }, {} },
        { "B", "vier", [] { return throwsOther(); }, "Melden." },
        { "B", "fünf", [] { return yields(CheckOutcome::warn("naja", "Zeile 1\nZeile 2")); }, {} },
    };
    QSignalSpy started(runner.get(), &ApiSelfTest::stepStarted);
    QSignalSpy finished(runner.get(), &ApiSelfTest::stepFinished);
    QSignalSpy done(runner.get(), &ApiSelfTest::runFinished);

    const QList<ApiCheckResult> results = blockingWait(runner->run());

    QCOMPARE(results.size(), 5);
    QCOMPARE(started.size(), 5);
    QCOMPARE(finished.size(), 5);
    QCOMPARE(done.size(), 1);
    // stepStarted carries the group, the title, the position counted from 1 and the total.
    QCOMPARE(started.at(0), (QVariantList{ "A", "eins", 1, 5 }));
    QCOMPARE(started.at(4), (QVariantList{ "B", "fünf", 5, 5 }));
    const QStringList titles{ "eins", "zwei", "drei", "vier", "fünf" };
    for (int i = 0; i < 5; ++i)
        QCOMPARE(results.at(i).title, titles.at(i));

    QCOMPARE(results.at(0).verdict, CheckVerdict::ok);
    QCOMPARE(results.at(0).hint, QString()); // the step hint is only for a throw
    QCOMPARE(results.at(1).verdict, CheckVerdict::failed);
    // A QvException's message and detail are joined with an em dash, and the step's hint is used.
    QCOMPARE(results.at(1).text, QStringLiteral("Der Server lehnt ab. — HTTP 500"));
    QCOMPARE(results.at(1).hint, QStringLiteral("Dort nachsehen."));
    QCOMPARE(results.at(2).verdict, CheckVerdict::failed);
    QCOMPARE(results.at(2).text, QStringLiteral("kaputt"));
    // A thrown QString is used as the text word for word; this step has no hint, so the result has
    // none.
    QCOMPARE(results.at(2).hint, QString());
    QCOMPARE(results.at(3).verdict, CheckVerdict::failed);
    QVERIFY2(results.at(3).text.contains("anders kaputt"), qPrintable(results.at(3).text));
    QCOMPARE(results.at(3).hint, QStringLiteral("Melden."));
    QCOMPARE(results.at(4).verdict, CheckVerdict::warn);
    QCOMPARE(results.at(4).hint, QStringLiteral("Zeile 1\nZeile 2"));
    // runFinished carries the full result list as its first argument.
    QCOMPARE(done.at(0).at(0).value<QList<ApiCheckResult>>().size(), 5);
}

void TestSelfTestRunner::cancellingStopsAfterTheStepUnderWay()
{
    auto runner = makeRunner();
    runner->catalogue = {
        { "A", "eins", [] { return yields(CheckOutcome::ok("gut")); }, {} },
        { "A", "zwei", [] { return yields(CheckOutcome::ok("auch gut")); }, {} },
        { "A", "drei", [] { return yields(CheckOutcome::ok("nie")); }, {} },
    };
    // Cancels just before the second step's check runs: that check still finishes, the third never
    // starts, and runFinished is not emitted.
    runner->cancelDuring = 2;
    QSignalSpy started(runner.get(), &ApiSelfTest::stepStarted);
    QSignalSpy done(runner.get(), &ApiSelfTest::runFinished);

    const QList<ApiCheckResult> results = blockingWait(runner->run());

    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(1).title, QStringLiteral("zwei"));
    QCOMPARE(started.size(), 2);
    QCOMPARE(done.size(), 0);
}

void TestSelfTestRunner::summary_data()
{
    QTest::addColumn<QList<ApiCheckResult>>("results");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");

    // The durations are 1500, 250 and 1 ms, and the detail shows their sum in seconds with one
    // decimal: ok+ok is 3.0 s, and ok+warn is 1750 ms, shown as 1.8 s.
    const auto ok = result("G", "a", CheckVerdict::ok, "x", {}, 1500);
    const auto warn = result("G", "b", CheckVerdict::warn, "x", "h", 250);
    const auto failed = result("G", "c", CheckVerdict::failed, "x", {}, 1);
    const auto skipped = result("G", "d", CheckVerdict::skipped, "x");
    // No results gets its own headline, and the detail still shows a count of 0 in Ordnung.
    QTest::newRow("nothing") << QList<ApiCheckResult>{} << "Nichts geprüft."
                             << "0 in Ordnung · 0.0 s";
    QTest::newRow("all ok") << QList<ApiCheckResult>{ ok, ok }
                            << "Alles in Ordnung — 2 Prüfungen ohne Beanstandung."
                            << "2 in Ordnung · 3.0 s";
    QTest::newRow("one warning") << QList<ApiCheckResult>{ ok, warn }
                                 << "Keine Fehler, aber 1 Hinweis."
                                 << "1 in Ordnung · 1 Hinweis · 1.8 s";
    QTest::newRow("two warnings, skipped")
        << QList<ApiCheckResult>{ warn, skipped, warn } << "Keine Fehler, aber 2 Hinweise."
        << "0 in Ordnung · 2 Hinweise · 1 übersprungen · 0.5 s";
    // With failures, the headline gives their count and the detail leaves it out: 1500+1+250+1+0 =
    // 1752 ms shown as 1.8 s.
    QTest::newRow("failures") << QList<ApiCheckResult>{ ok, failed, warn, failed, skipped }
                              << "2 Fehler gefunden."
                              << "1 in Ordnung · 1 Hinweis · 1 übersprungen · 1.8 s";
}

void TestSelfTestRunner::summary()
{
    QFETCH(QList<ApiCheckResult>, results);
    QFETCH(QString, headline);
    QFETCH(QString, detail);

    const SelfTestSummary summary = SelfTestSummary::of(results);
    QCOMPARE(summary.headline(), headline);
    QCOMPARE(summary.detail(), detail);
}

void TestSelfTestRunner::reportByteForByte()
{
    const QList<ApiCheckResult> results{
        result("Verbindung", "Antwortzeit", CheckVerdict::ok, "9 ms", {}, 9),
        result("Verbindung", "Uhrzeit", CheckVerdict::warn, "+90 s gegenüber dem Server",
            "Zeit stellen.\nZweite Zeile.", 10),
        result("Rechte", "Rechte des Systemkontos", CheckVerdict::failed, "R_A, R_B",
            "Zuweisen:\n• R_A — eins", 1000),
        result("Rechte", "Übersprungen", CheckVerdict::skipped, "nicht gemessen"),
    };
    // The 42 milliseconds show as .042, so the timestamp always keeps three digits.
    const QDateTime written(QDate(2026, 3, 11), QTime(12, 0, 5, 42));

    // Results are grouped under their group name in input order, the verdict tags are padded so
    // every title starts in the same column, and hint lines are indented beneath. A blank line
    // separates groups, then comes the summary (9+10+1000+0 ms gives 1.0 s), and then a closing
    // list of failures whose hint lines start with an arrow.
    const QString expected = QStringLiteral("QVDazevodiro — API-Prüfung\n"
                                            "2026-03-11 12:00:05.042\n"
                                            "\n"
                                            "Verbindung\n"
                                            "  [ok]      Antwortzeit: 9 ms\n"
                                            "  [Hinweis] Uhrzeit: +90 s gegenüber dem Server\n"
                                            "             Zeit stellen.\n"
                                            "             Zweite Zeile.\n"
                                            "\n"
                                            "Rechte\n"
                                            "  [FEHLER]  Rechte des Systemkontos: R_A, R_B\n"
                                            "             Zuweisen:\n"
                                            "             • R_A — eins\n"
                                            "  [--]      Übersprungen: nicht gemessen\n"
                                            "\n"
                                            "1 Fehler gefunden.\n"
                                            "1 in Ordnung · 1 Hinweis · 1 übersprungen · 1.0 s\n"
                                            "\n"
                                            "Gefundene Fehler:\n"
                                            "\n"
                                            "  Rechte — Rechte des Systemkontos\n"
                                            "    R_A, R_B\n"
                                            "    → Zuweisen:\n"
                                            "    → • R_A — eins\n");
    QCOMPARE(SelfTestReport::asText(results, written), expected);
}

void TestSelfTestRunner::reportOfNoResults()
{
    const QDateTime written(QDate(2026, 1, 2), QTime(3, 4, 5));
    // With no results the report ends after the summary, with no group and no error section.
    QCOMPARE(SelfTestReport::asText({}, written),
        QStringLiteral("QVDazevodiro — API-Prüfung\n2026-01-02 03:04:05.000\n\nNichts geprüft.\n"
                       "0 in Ordnung · 0.0 s\n"));
}

void TestSelfTestRunner::exitCodes_data()
{
    QTest::addColumn<QList<ApiCheckResult>>("results");
    QTest::addColumn<int>("code");
    const auto ok = result("G", "a", CheckVerdict::ok, "x");
    const auto warn = result("G", "b", CheckVerdict::warn, "x");
    const auto failed = result("G", "c", CheckVerdict::failed, "x");
    const auto skipped = result("G", "d", CheckVerdict::skipped, "x");
    // Skipped results count as clean, exit 0; any warning gives 1; any failure gives 2, even
    // beside warnings.
    QTest::newRow("clean") << QList<ApiCheckResult>{ ok, skipped } << 0;
    QTest::newRow("warnings only") << QList<ApiCheckResult>{ ok, warn } << 1;
    QTest::newRow("a failure") << QList<ApiCheckResult>{ warn, failed, ok } << 2;
}

void TestSelfTestRunner::exitCodes()
{
    QFETCH(QList<ApiCheckResult>, results);
    QFETCH(int, code);
    QCOMPARE(int(HeadlessSelfTest::exitCodeOf(results)), code);
}

void TestSelfTestRunner::jsonHoldsEveryResult()
{
    const QList<ApiCheckResult> results{
        result("Verbindung", "Antwortzeit", CheckVerdict::ok, "9 ms", {}, 9),
        result("Rechte", "Rechte", CheckVerdict::failed, "R_A", "Zuweisen:\n• R_A", 1234),
    };
    // The second argument of asJson is written back as "writing".
    const QJsonObject json = QJsonDocument::fromJson(
        HeadlessSelfTest::asJson(results, true, QDateTime(QDate(2026, 3, 11), QTime(12, 0))))
                                 .object();
    QCOMPARE(json.value("exitCode").toInt(), 2);
    QCOMPARE(json.value("writing").toBool(), true);
    const QJsonObject summary = json.value("summary").toObject();
    QCOMPARE(summary.value("total").toInt(), 2);
    QCOMPARE(summary.value("ok").toInt(), 1);
    QCOMPARE(summary.value("failed").toInt(), 1);
    QCOMPARE(summary.value("warn").toInt(), 0);
    QCOMPARE(summary.value("skipped").toInt(), 0);
    // durationMs is the sum over the results, 9 + 1234 = 1243.
    QCOMPARE(summary.value("durationMs").toInt(), 1243);
    QCOMPARE(summary.value("headline").toString(), QStringLiteral("1 Fehler gefunden."));
    const QJsonArray list = json.value("results").toArray();
    QCOMPARE(list.size(), 2);
    // An empty hint is written as JSON null, not as an empty string.
    QCOMPARE(list.at(0).toObject().value("hint").type(), QJsonValue::Null);
    const QJsonObject second = list.at(1).toObject();
    QCOMPARE(second.value("group").toString(), QStringLiteral("Rechte"));
    QCOMPARE(second.value("title").toString(), QStringLiteral("Rechte"));
    QCOMPARE(second.value("verdict").toString(), QStringLiteral("failed"));
    QCOMPARE(second.value("text").toString(), QStringLiteral("R_A"));
    QCOMPARE(second.value("hint").toString(), QStringLiteral("Zuweisen:\n• R_A"));
    QCOMPARE(second.value("durationMs").toInt(), 1234);
}

QTEST_GUILESS_MAIN(TestSelfTestRunner)
#include "tst_self_test_runner.moc"
