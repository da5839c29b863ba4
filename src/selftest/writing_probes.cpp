/*
 * Builds the self-test steps that probe the server's writing functions and vacation-stage
 * functions. Every probe calls its method with the empty GUID as the record number. A refusal of
 * that record shows the method exists and takes these parameters. steps() fixes the time, date and
 * timezone once and wraps each probe in a step that calls probeSignature(). probeSignature() turns
 * the call's result into ok, a warning or a rethrown error.
 */
#include "selftest/writing_probes.h"

#include "api/qv_api_client.h"
#include "api/qv_exception.h"
#include "selftest/self_test_context.h"
#include "services/punch_service.h"

#include <utility>

namespace {

// Group headings of the report; the hint text in steps() is chosen by comparing against
// writingGroup.
const QString writingGroup = QStringLiteral("Schreibende Funktionen");
const QString stagesGroup = QStringLiteral("Urlaub: Genehmigungsphasen");

using Param = std::pair<QString, QJsonValue>;

// Entries are inserted in list order, so the parameters go out in the order written.
OrderedJsonObject paramsOf(std::initializer_list<Param> entries)
{
    OrderedJsonObject params;
    for (const Param &entry : entries)
        params.insert(entry.first, entry.second);
    return params;
}

// Message and detail are lowercased and searched together. "method" and "not found" may appear
// anywhere in that text, not necessarily side by side.
bool signatureMismatch(const QvException &error)
{
    const QString text = (error.message() + QLatin1Char(' ') + error.detail()).toLower();
    return text.contains(QLatin1String("parameters count"))
        || text.contains(QLatin1String("cannot map all parameters"))
        || (text.contains(QLatin1String("method")) && text.contains(QLatin1String("not found")));
}

} // namespace

WritingProbes::WritingProbes(SelfTestContext &context)
    : _context(context)
{ }

// Method and params are taken by value so that the coroutine frame owns them across the suspension
// at the call.
QCoro::Task<CheckOutcome> WritingProbes::probeSignature(QString method, OrderedJsonObject params)
{
    try {
        // A call that returns normally means the server accepted the empty GUID, which leads to
        // the warning below.
        co_await _context.services().client.rpc(method, params);
    } catch (const QvException &error) {
        // A signature mismatch is rethrown, so the runner records a failure with the step's hint.
        // Exceptions other than QvException are not caught here.
        if (signatureMismatch(error))
            throw;
        // Any other server error counts as the function refusing the record that does not exist,
        // which is the expected result.
        co_return CheckOutcome::ok(QStringLiteral("vorhanden, weist ungültige Daten zurück"));
    }
    co_return CheckOutcome::warn(
        QStringLiteral("vorhanden — nimmt allerdings auch die Leer-GUID an"),
        QStringLiteral("Der Server meldet Erfolg für einen Datensatz, den es nicht gibt. "
                       "Geschrieben wird dabei nichts, das ist gemessen. Sauberer wäre eine "
                       "Fehlermeldung."));
}

QList<SelfTestStep> WritingProbes::steps()
{
    // Time, date, timezone and settings are read once here, so every probe of a run sends the same
    // moment.
    const QString now = PunchService::stampTime(_context.services().clock.now());
    const QDate todayDate = _context.today();
    const QString today = SelfTestContext::iso(todayDate);
    const QString tz = _context.services().settings().timezone();
    const QString guid = SelfTestContext::emptyGuid;
    const QString none;

    struct Probe
    {
        QString group;
        QString title;
        QString method;
        OrderedJsonObject params;
    };
    // There are fourteen probes, seven per group, and they become steps in this order.
    const QList<Probe> probes{
        { writingGroup, QStringLiteral("Stempeln: Kommt"), QStringLiteral("WTPunchIn"),
            paramsOf({ { QStringLiteral("sStamptime"), now }, { QStringLiteral("sTimezone"), tz },
                { QStringLiteral("user_nr"), guid }, { QStringLiteral("stampmode"), 0 },
                { QStringLiteral("newworkplace_nr"), none },
                { QStringLiteral("ForcePunchIn"), false },
                { QStringLiteral("stampdevice"), 2 } }) },
        { writingGroup, QStringLiteral("Stempeln: Geht"), QStringLiteral("WTPunchOut"),
            paramsOf({ { QStringLiteral("sStamptime"), now }, { QStringLiteral("sTimezone"), tz },
                { QStringLiteral("user_nr"), guid }, { QStringLiteral("stampmode"), 0 },
                { QStringLiteral("stampdevice"), 2 } }) },
        { writingGroup, QStringLiteral("Stempeln: Pause"), QStringLiteral("WTPunchBreak"),
            paramsOf({ { QStringLiteral("sStamptime"), now }, { QStringLiteral("sTimezone"), tz },
                { QStringLiteral("user_nr"), guid }, { QStringLiteral("stampdevice"), 2 } }) },
        { writingGroup, QStringLiteral("Nachtrag einer Arbeitszeit"),
            QStringLiteral("WTStampAddFull"),
            paramsOf({ { QStringLiteral("user_nr"), guid }, { QStringLiteral("sFromTime"), now },
                { QStringLiteral("sTillTime"), now }, { QStringLiteral("sBreakFrom"), none },
                { QStringLiteral("sBreakTill"), none }, { QStringLiteral("sTimezone"), tz },
                { QStringLiteral("workplace_nr"), none }, { QStringLiteral("stampmode"), 0 },
                { QStringLiteral("comment"), none }, { QStringLiteral("stampdevice"), 2 } }) },
        { writingGroup, QStringLiteral("Vergessenes Ausstempeln nachtragen"),
            QStringLiteral("WTWorktimestampPairFinalizeTilltime"),
            paramsOf({ { QStringLiteral("worktimestamp_pair_nr"), guid },
                { QStringLiteral("sTilltime"), now }, { QStringLiteral("comment"), none } }) },
        { writingGroup, QStringLiteral("Tagessumme neu berechnen"),
            QStringLiteral("WTWorktimeTotalCalculateAndAdd"),
            paramsOf(
                { { QStringLiteral("user_nr"), guid }, { QStringLiteral("sItemdate"), today } }) },
        { writingGroup, QStringLiteral("Monat bestätigen"),
            QStringLiteral("WTWorktimeConfirmWorktimes"),
            paramsOf(
                { { QStringLiteral("user_nr"), guid }, { QStringLiteral("year"), todayDate.year() },
                    { QStringLiteral("month"), todayDate.month() } }) },
        { stagesGroup, QStringLiteral("Antrag stellen"), QStringLiteral("WTVacationRequestRequest"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid } }) },
        { stagesGroup, QStringLiteral("Antrag genehmigen"),
            QStringLiteral("WTVacationRequestApprove"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid },
                { QStringLiteral("date_approved"), today } }) },
        { stagesGroup, QStringLiteral("Antrag zurückweisen"),
            QStringLiteral("WTVacationRequestReject"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid },
                { QStringLiteral("date_rejected"), today },
                { QStringLiteral("rejectedcomment"), none } }) },
        { stagesGroup, QStringLiteral("Rückfrage stellen"),
            QStringLiteral("WTVacationRequestFeedbackRequired"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid },
                { QStringLiteral("rejectedcomment"), none } }) },
        { stagesGroup, QStringLiteral("Antrag zurückziehen"),
            QStringLiteral("WTVacationRequestCancel"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid } }) },
        { stagesGroup, QStringLiteral("Genehmigung widerrufen"),
            QStringLiteral("WTVacationRequestRetractApproval"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid } }) },
        { stagesGroup, QStringLiteral("Genehmigungsstatus setzen"),
            QStringLiteral("WTVacationrequestSetApprovementstate"),
            paramsOf({ { QStringLiteral("vacationrequest_nr"), guid },
                { QStringLiteral("approvementstate"), 0 } }) },
    };

    QList<SelfTestStep> steps;
    for (const Probe &probe : probes) {
        // Writing functions get a hint about the server version affecting all terminals.
        // Vacation-stage functions get a hint about the missing stage.
        const QString hint = probe.group == writingGroup
            ? QStringLiteral("Die Funktion %1 fehlt auf diesem Server oder nimmt andere Parameter "
                             "als diese App schickt. Das betrifft alle Terminals gleichzeitig — "
                             "Serverversion prüfen.")
                  .arg(probe.method)
            : QStringLiteral("Die Funktion %1 fehlt auf diesem Server oder nimmt andere Parameter. "
                             "Ohne sie fehlt dem Urlaubsantrag diese Stufe.")
                  .arg(probe.method);
        // The lambda copies method and params so each step keeps its own. It also captures this,
        // so the WritingProbes object must outlive the steps.
        steps.append({ probe.group, probe.title,
            [this, method = probe.method, params = probe.params] {
                return probeSignature(method, params);
            },
            hint });
    }
    return steps;
}
