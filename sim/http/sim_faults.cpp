/*
 * Installs named faults on a SimHttpServer, each by adding scripts for one path or RPC method.
 * Some faults replace the answer outright. Others let the backend answer and rewrite its JSON
 * body, and one only delays the answer. Every script added here keeps times at -1 and never runs
 * out. Applying the same name twice therefore appends a second script that is never reached.
 */
#include "http/sim_faults.h"

#include "http/sim_backend.h"
#include "http/sim_http_server.h"
#include "http/sim_script.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <functional>

namespace {

using Rewrite = std::function<QJsonValue(QJsonValue)>;

/// The backend's answer with its JSON body rewritten.
SimScript rewritten(SimBackend &backend, Rewrite rewrite)
{
    // The backend is captured by reference, so it must outlive the server's scripts. The rewrite
    // function is copied into the handler.
    return SimScript::answerWith([&backend, rewrite](const SimRequest &request) {
        SimResponse response = backend.handle(request);
        const QJsonDocument body = QJsonDocument::fromJson(response.body);
        const QJsonValue changed
            = rewrite(body.isArray() ? QJsonValue(body.array()) : QJsonValue(body.object()));
        // A rewrite result that is neither an array nor an object is written out as "{}".
        response.body = changed.isArray()
            ? QJsonDocument(changed.toArray()).toJson(QJsonDocument::Compact)
            : QJsonDocument(changed.toObject()).toJson(QJsonDocument::Compact);
        return response;
    });
}

QByteArray rpcError(const QString &message)
{
    // The same error code and a fixed id of 1 are used for both faults, whatever id the request
    // carried. The answer is sent with HTTP 200.
    const QJsonObject error{ { QStringLiteral("code"), -32601 },
        { QStringLiteral("message"), message } };
    return QJsonDocument(QJsonObject{ { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                             { QStringLiteral("error"), error }, { QStringLiteral("id"), 1 } })
        .toJson(QJsonDocument::Compact);
}

QJsonValue withoutFirstRow(QJsonValue rows)
{
    // A non-array answer becomes an empty array, and an empty list stays empty.
    QJsonArray list = rows.toArray();
    if (!list.isEmpty())
        list.removeFirst();
    return list;
}

/// The newest day total's balance one hour off.
QJsonValue withSkewedBalance(QJsonValue rows)
{
    QJsonArray list = rows.toArray();
    qsizetype newest = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString day = list.at(i).toObject().value(QLatin1String("itemdate")).toString();
        // ISO dates order correctly as strings, so the greatest string is the newest day. On a
        // tie, the first such row is kept.
        if (newest < 0
            || day > list.at(newest).toObject().value(QLatin1String("itemdate")).toString())
            newest = i;
    }
    if (newest >= 0) {
        QJsonObject row = list.at(newest).toObject();
        // A missing overtimehours is read as 0, so the row then shows 1.
        row.insert(QStringLiteral("overtimehours"),
            row.value(QLatin1String("overtimehours")).toDouble() + 1.0);
        list.replace(newest, row);
    }
    return list;
}

QJsonValue withClockAhead(QJsonValue ping)
{
    QJsonObject object = ping.toObject();
    const QDateTime time = QDateTime::fromString(
        object.value(QLatin1String("currentservertime")).toString(), Qt::ISODate);
    // An unparsable time leaves the answer untouched. Otherwise the clock is moved 10 minutes
    // forward.
    if (time.isValid())
        object.insert(
            QStringLiteral("currentservertime"), time.addSecs(10 * 60).toString(Qt::ISODate));
    return object;
}

} // namespace

QStringList SimFaults::names()
{
    // Must list exactly the names handled by the branches in apply.
    return { QStringLiteral("missing-right"), QStringLiteral("missing-method"),
        QStringLiteral("wrong-parameters"), QStringLiteral("bad-sums"), QStringLiteral("clock-off"),
        QStringLiteral("not-a-list"), QStringLiteral("slow-method") };
}

bool SimFaults::apply(
    const QString &name, SimHttpServer &server, SimBackend &backend, QString *error)
{
    if (name == QLatin1String("missing-right")) {
        // The backend still answers, but the first row of its list is removed.
        server.script(QStringLiteral("/api/userrights"), rewritten(backend, withoutFirstRow));
    } else if (name == QLatin1String("missing-method")) {
        server.script(QStringLiteral("WTVacationRequestRetractApproval"),
            SimScript::answer(200,
                rpcError(QStringLiteral("Method WTVacationRequestRetractApproval not found"))));
    } else if (name == QLatin1String("wrong-parameters")) {
        server.script(QStringLiteral("WTPunchIn"),
            SimScript::answer(
                200, rpcError(QStringLiteral("Parameters count mismatch for method WTPunchIn"))));
    } else if (name == QLatin1String("bad-sums")) {
        server.script(QStringLiteral("/api/worktimetotals"), rewritten(backend, withSkewedBalance));
    } else if (name == QLatin1String("clock-off")) {
        server.script(QStringLiteral("/api/ping"), rewritten(backend, withClockAhead));
    } else if (name == QLatin1String("not-a-list")) {
        server.script(QStringLiteral("/api/vacationrequests"),
            SimScript::answer(200, QByteArrayLiteral("{\"message\":\"kein Listenformat\"}")));
    } else if (name == QLatin1String("slow-method")) {
        // A delay-only script has no replacement or handler, so the backend still answers, 20
        // seconds late.
        server.script(QStringLiteral("WTHolidayCalendarGetHalfday"),
            SimScript::delayed(std::chrono::seconds(20)));
    } else {
        // The error message is optional, and the call still returns false without it.
        if (error)
            *error = QStringLiteral("Unbekannter Fehlerschalter \"%1\" (bekannt: %2).")
                         .arg(name, names().join(QStringLiteral(", ")));
        return false;
    }
    return true;
}
