/*
 * Runs the self-test catalogue as a coroutine. steps builds the check groups over a fresh context
 * for each run and joins their step lists, adding the writing probes only when enabled. run awaits
 * each check in turn, times it, turns a thrown error into a failed result, and emits the progress
 * signals. The test owns both context and groups, so they live as long as the test object.
 */
#include "selftest/api_self_test.h"

#include "api/qv_exception.h"
#include "selftest/connection_checks.h"
#include "selftest/day_total_checks.h"
#include "selftest/edge_checks.h"
#include "selftest/employee_checks.h"
#include "selftest/employment_checks.h"
#include "selftest/self_test_context.h"
#include "selftest/self_test_step.h"
#include "selftest/vacation_checks.h"
#include "selftest/writing_probes.h"

#include <QElapsedTimer>
#include <QPointer>

#include <typeinfo>

/// The check groups of one run; they hold on to the run's context.
struct ApiSelfTest::Groups
{
    explicit Groups(SelfTestContext &context)
        : connection(context)
        , employee(context)
        , employment(context)
        , dayTotals(context)
        , vacation(context)
        , writing(context)
        , edges(context)
    { }

    ConnectionChecks connection;
    EmployeeChecks employee;
    EmploymentChecks employment;
    DayTotalChecks dayTotals;
    VacationChecks vacation;
    WritingProbes writing;
    EdgeChecks edges;
};

ApiSelfTest::ApiSelfTest(SelfTestServices services, bool writing, QObject *parent)
    : QObject(parent)
    , _services(std::move(services))
    , _writing(writing)
{ }

ApiSelfTest::~ApiSelfTest() = default;

// Rethrows the error to dispatch on its type. A QvException gives its message plus detail, a
// thrown QString gives itself, and any other std::exception gives its type name and what().
// Anything else gives a fixed text.
QString ApiSelfTest::errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QvException &exception) {
        if (exception.hasDetail())
            return exception.message() + QStringLiteral(" — ") + exception.detail();
        return exception.message();
    } catch (const QString &text) {
        return text;
    } catch (const std::exception &exception) {
        return QStringLiteral("Unerwarteter Fehler (%1): %2")
            .arg(
                QString::fromLatin1(typeid(exception).name()), QString::fromUtf8(exception.what()));
    } catch (...) {
        return QStringLiteral("Unerwarteter Fehler unbekannter Art");
    }
}

QList<SelfTestStep> ApiSelfTest::steps(SelfTestContext &context)
{
    // Replacing _groups drops any groups left from an earlier call.
    _groups = std::make_unique<Groups>(context);
    QList<SelfTestStep> steps;
    steps += _groups->connection.steps();
    steps += _groups->employee.steps();
    steps += _groups->employment.steps();
    steps += _groups->dayTotals.steps();
    steps += _groups->vacation.steps();
    if (_writing)
        steps += _groups->writing.steps();
    steps += _groups->edges.steps();
    return steps;
}

QCoro::Task<QList<ApiCheckResult>> ApiSelfTest::run()
{
    _results.clear();
    _context = std::make_unique<SelfTestContext>(_services);
    const QList<SelfTestStep> catalogue = steps(*_context);
    const int total = int(catalogue.size());
    // The test may be deleted while a check is awaited. The guard lets the coroutine notice this
    // and return without touching members.
    const QPointer<ApiSelfTest> self(this);
    for (int i = 0; i < total; ++i) {
        const SelfTestStep &step = catalogue.at(i);
        Q_EMIT stepStarted(step.group, step.title, i + 1, total);
        QElapsedTimer timer;
        timer.start();
        // The result starts as failed, so a thrown check stays failed and only a returned outcome
        // sets the verdict.
        ApiCheckResult result{ step.group, step.title, CheckVerdict::failed, {}, {}, {} };
        std::exception_ptr error;
        try {
            const CheckOutcome outcome = co_await step.check();
            result.verdict = outcome.verdict;
            result.text = outcome.text;
            result.hint = outcome.hint;
        } catch (...) {
            error = std::current_exception();
        }
        // Checked right after the await, before any member is used. It returns an empty list
        // because _results is gone.
        if (!self)
            co_return QList<ApiCheckResult>{};
        if (error) {
            result.text = errorText(error);
            // A thrown error gets the step's own hint; a returned outcome keeps the hint it
            // carries.
            result.hint = step.stepHint;
        }
        // Converts nanoseconds to microseconds: 2,500,000 ns become 2500 µs.
        result.duration = std::chrono::microseconds(timer.nsecsElapsed() / 1000);
        _results.append(result);
        Q_EMIT stepFinished(result);
        // A cancel takes effect only between steps, and runFinished is not emitted then.
        if (_cancelled)
            co_return _results;
    }
    Q_EMIT runFinished(_results);
    co_return _results;
}
