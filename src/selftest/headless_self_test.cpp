/*
 * Runs the API self-test without a window and turns its results into an exit code and a text or
 * JSON report on standard output. The steps come in a fixed order. It parses the command line and
 * picks the profile. It loads the settings and then the secrets within a time limit, and refuses
 * if the terminal setup is incomplete. It then builds every service on one API client and blocks
 * until the test's task ends. Every refusal prints its reason to standard error, adds a small
 * error object in JSON mode, and returns notRun.
 */
#include "selftest/headless_self_test.h"

#include "api/qv_api_client.h"
#include "config/keychain_secure_store.h"
#include "config/settings_controller.h"
#include "platform/app_paths.h"
#include "selftest/api_self_test.h"
#include "selftest/self_test_report.h"
#include "selftest/self_test_summary.h"
#include "services/account_rights.h"
#include "services/corrections.h"
#include "services/employee_directory.h"
#include "services/holiday_cache.h"
#include "services/punch_service.h"
#include "services/time_account.h"
#include "services/workplace_service.h"
#include "util/blocking_wait.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

/// Reading the settings and secrets before the run; a secure store that does not answer
/// within this time counts as unreadable.
constexpr std::chrono::seconds settingsTimeout{ 60 };
/// The run itself is bounded by the client's limit per request; this only catches a run
/// that never ends.
constexpr std::chrono::minutes runTimeout{ 30 };

void printError(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

// duration_cast truncates toward zero, so 1999 µs becomes 1 ms and a check shorter than a
// millisecond reports 0.
qint64 millisOf(std::chrono::microseconds duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// The reason always goes to standard error; with json it also goes to standard output as an object
// with error and exitCode 3, so a script reading standard output still gets valid JSON.
int refuse(const QString &reason, bool json)
{
    printError(reason);
    if (json) {
        QJsonObject object{ { QStringLiteral("error"), reason },
            { QStringLiteral("exitCode"), int(HeadlessSelfTest::notRun) } };
        std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
    }
    return HeadlessSelfTest::notRun;
}

} // namespace

// Reads argv directly because it is meant to run before any application object exists; only an
// exact match of either spelling counts, so a form like --selftest=1 does not.
bool HeadlessSelfTest::requested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--selftest") == 0 || std::strcmp(argv[i], "-selftest") == 0)
            return true;
    }
    return false;
}

// Failures outrank warnings: one failed and two warned results give failures (2), warned results
// alone give warnings (1), and only then is the run clean (0).
HeadlessSelfTest::ExitCode HeadlessSelfTest::exitCodeOf(const QList<ApiCheckResult> &results)
{
    const SelfTestSummary summary = SelfTestSummary::of(results);
    if (!summary.failed().isEmpty())
        return failures;
    return summary.warned().isEmpty() ? clean : warnings;
}

// A result without a hint gets JSON null, so every result object carries the same six members;
// writing echoes the flag the caller passes.
QByteArray HeadlessSelfTest::asJson(
    const QList<ApiCheckResult> &results, bool writing, const QDateTime &written)
{
    const SelfTestSummary summary = SelfTestSummary::of(results);
    QJsonArray list;
    for (const ApiCheckResult &result : results) {
        list.append(QJsonObject{ { QStringLiteral("group"), result.group },
            { QStringLiteral("title"), result.title },
            { QStringLiteral("verdict"), checkVerdictName(result.verdict) },
            { QStringLiteral("text"), result.text },
            { QStringLiteral("hint"), result.hasHint() ? QJsonValue(result.hint) : QJsonValue() },
            { QStringLiteral("durationMs"), millisOf(result.duration) } });
    }
    const QJsonObject object{ { QStringLiteral("written"), written.toString(Qt::ISODateWithMs) },
        { QStringLiteral("writing"), writing },
        { QStringLiteral("exitCode"), int(exitCodeOf(results)) },
        { QStringLiteral("summary"),
            QJsonObject{ { QStringLiteral("total"), summary.total() },
                { QStringLiteral("ok"), summary.okCount() },
                { QStringLiteral("warn"), int(summary.warned().size()) },
                { QStringLiteral("failed"), int(summary.failed().size()) },
                { QStringLiteral("skipped"), summary.skipped() },
                { QStringLiteral("durationMs"), millisOf(summary.duration()) },
                { QStringLiteral("headline"), summary.headline() },
                { QStringLiteral("detail"), summary.detail() } } },
        { QStringLiteral("results"), list } };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

int HeadlessSelfTest::run(int argc, char **argv)
{
    // The application object is made here, which is why run must come before any other one is
    // created; its arguments feed the parser below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvdazevodiro"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption profile(
        QStringLiteral("profile"), QString(), QStringLiteral("ordner"));
    const QCommandLineOption selftest(QStringLiteral("selftest"), QString());
    const QCommandLineOption writing(QStringLiteral("writing"), QString());
    // Defaults to text, so leaving the option out prints the plain report.
    const QCommandLineOption format(
        QStringLiteral("format"), QString(), QStringLiteral("text|json"), QStringLiteral("text"));
    parser.addOptions({ profile, selftest, writing, format });
    // selftest is declared only so the parser accepts it and is never read. An unknown option
    // makes parse fail; that returns notRun without JSON, since the format is not known yet.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        return notRun;
    }
    const QString formatName = parser.value(format);
    const bool json = formatName == QLatin1String("json");
    if (!json && formatName != QLatin1String("text"))
        return refuse(
            QStringLiteral("Unbekanntes Format \"%1\": text oder json.").arg(formatName), false);
    if (parser.isSet(profile))
        AppPaths::setProfile(parser.value(profile));

    std::unique_ptr<SettingsController> controller;
    try {
        controller
            = SettingsController::loadWithoutSecrets(std::make_shared<KeychainSecureStore>());
        // Secrets are loaded apart from the rest and waited on for at most settingsTimeout. A read
        // error or a timeout arrives here as an exception and becomes a refusal.
        blockingWait(controller->loadSecrets(), settingsTimeout);
    } catch (const std::exception &error) {
        return refuse(QStringLiteral("Einstellungen oder Geheimnisse nicht lesbar: %1")
                          .arg(QString::fromUtf8(error.what())),
            json);
    }
    // Checked only after the secrets are in, because the password is among the things a complete
    // setup needs.
    if (!controller->current().isComplete()) {
        return refuse(QStringLiteral("Das Terminal ist nicht eingerichtet: Serveradresse, "
                                     "Systemkonto oder sein Kennwort fehlen."),
            json);
    }

    // Each service asks the controller for the current settings through this lambda instead of
    // holding a copy; the controller lives until run returns, as long as the services do.
    const auto settings = [current = controller.get()] { return current->current(); };
    QvApiClient client(settings);
    PunchService punch(client, settings);
    HolidayCache holidays(client);
    TimeAccount timeAccount(client, holidays);
    Corrections corrections(client, settings);
    EmployeeDirectory employees(client);
    WorkplaceService workplaces(client);
    AccountRights rights(client);
    ApiSelfTest test(SelfTestServices{ client, punch, timeAccount, corrections, employees,
                         workplaces, rights, settings, Clock(), std::chrono::milliseconds(15000) },
        parser.isSet(writing));
    QList<ApiCheckResult> results;
    try {
        // Blocks until the task ends or runTimeout passes; an exception from the test becomes a
        // refusal, so no partial results are printed.
        results = blockingWait(test.run(), runTimeout);
    } catch (const std::exception &error) {
        return refuse(QStringLiteral("Die Prüfung selbst ist gestolpert: %1")
                          .arg(QString::fromUtf8(error.what())),
            json);
    }
    client.dispose();

    // Taken after the run, so the report's time marks when the checks ended.
    const QDateTime written = QDateTime::currentDateTime();
    const QByteArray output = json ? asJson(results, parser.isSet(writing), written)
                                   : SelfTestReport::asText(results, written).toUtf8();
    // Writes the exact byte count of the UTF-8 output and flushes it before the exit code is
    // returned.
    std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
    std::fflush(stdout);
    return exitCodeOf(results);
}
