#pragma once

#include "selftest/api_check_result.h"
#include "selftest/self_test_services.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class SelfTestContext;
struct SelfTestStep;

/// The check of the server interface: runs the catalogue of checks one after the other and
/// reports every step as it starts and ends. Nothing on the server is changed; the probes
/// of the writing functions send records that do not exist and are part of the run only when
/// asked for.
///
/// Made for one run. A failing or throwing check never stops the run: every step yields
/// exactly one result. `cancel` ends the run after the step under way, without
/// `runFinished`.
class ApiSelfTest : public QObject
{
    Q_OBJECT

public:
    ApiSelfTest(SelfTestServices services, bool writing, QObject *parent = nullptr);
    ~ApiSelfTest() override;

    /// Runs the catalogue to its end (or to a cancel) and returns the results so far.
    QCoro::Task<QList<ApiCheckResult>> run();
    void cancel() { _cancelled = true; }
    bool cancelled() const { return _cancelled; }

    const QList<ApiCheckResult> &results() const { return _results; }

    /// The result text of a thrown error.
    static QString errorText(const std::exception_ptr &error);

Q_SIGNALS:
    /// `number` counts from 1.
    void stepStarted(const QString &group, const QString &title, int number, int total);
    void stepFinished(const ApiCheckResult &result);
    void runFinished(const QList<ApiCheckResult> &results);

protected:
    /// The catalogue of this run, in its binding order.
    virtual QList<SelfTestStep> steps(SelfTestContext &context);

private:
    struct Groups;

    SelfTestServices _services;
    bool _writing;
    bool _cancelled = false;
    QList<ApiCheckResult> _results;
    std::unique_ptr<SelfTestContext> _context;
    std::unique_ptr<Groups> _groups;
};
