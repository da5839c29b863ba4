/*
 * Runs the demo company behind a real local HTTP server and talks to it the way the terminal does,
 * with JSON-RPC posts and REST GETs. Each test gets a fresh ManualClock set to a fixed Wednesday
 * morning, a CompanyBackend built from the demo data, a SimHttpServer on top of it and a terminal
 * token, and cleanup tears them down again. The helpers build on each other: request sets the
 * headers, exchange waits for a reply and reads it, post and get send, and call wraps a JSON-RPC
 * envelope and logs in again once on a 401. The remaining helpers pick single values out of the
 * answers. Time moves only when a test advances the clock, so stamp times and totals come out
 * exact.
 */
#include "company/company_backend.h"
#include "company/company_ids.h"
#include "company/password_hash.h"
#include "config/ordered_json_object.h"
#include "http/sim_http_server.h"
#include "manual_clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A well-formed GUID that no record in the demo data carries, used to probe methods with a key
// that finds nothing.
const QString emptyGuid = QStringLiteral("{11111111-1111-1111-1111-111111111111}");
// The right number that a refusal message is expected to name when an employee asks about someone
// else.
const QString seeAllGuid = QStringLiteral("{A402CB0A-8608-4F39-9E64-854B5C5D87B2}");

// A Wednesday, so that the week holds earlier days of the same week.
QDateTime startOfTest()
{
    return QDateTime(QDate(2025, 3, 12), QTime(8, 0), QTimeZone("Europe/Berlin"));
}

// Yields an empty object if the file is missing, and start() then fails on the QVERIFY2 with
// fromJson's error.
QJsonObject demoData()
{
    QFile file(QStringLiteral(QVSIM_DEMO_DATA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Keeps both the HTTP status and the raw body, because several tests check the status first and
// only then parse the body as an object or an array.
struct Answer
{
    int status = 0;
    QByteArray body;

    // A body that is not a JSON object gives an empty object here, so the value lookups that
    // follow yield empty values instead of failing.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    QString message() const { return object().value(QLatin1String("message")).toString(); }
};

} // namespace

/// Drives the demo company over real HTTP the way the terminal does.
class TestSimCompanyBackend : public QObject
{
    Q_OBJECT

private:
    // If the reply has already finished, its finished signal has already been sent, and a spy
    // would wait the full ten seconds for nothing. If the wait runs out, the status attribute is
    // missing and toInt gives 0. deleteLater releases the reply, which the manager would otherwise
    // keep until it is itself destroyed.
    Answer exchange(QNetworkReply *reply)
    {
        if (!reply->isFinished()) {
            QSignalSpy finished(reply, &QNetworkReply::finished);
            finished.wait(10000);
        }
        Answer answer{ reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll() };
        reply->deleteLater();
        return answer;
    }

    // The terminal's header name and scheme are sent as written here, in lower case. With an empty
    // token no header is sent at all, which the login and the anonymous requests rely on.
    QNetworkRequest request(const QString &pathAndQuery, const QByteArray &token) const
    {
        QNetworkRequest request(QUrl(_server->baseUrl() + pathAndQuery));
        request.setRawHeader("Accept", "application/json");
        if (!token.isEmpty())
            request.setRawHeader("authentication", "bearer " + token);
        return request;
    }

    // Credentials go in custom headers with an empty POST body, and no token is attached.
    Answer login(const QByteArray &user, const QByteArray &password)
    {
        QNetworkRequest login = request(QStringLiteral("/api/login"), {});
        login.setRawHeader("jwtusername", user);
        login.setRawHeader("jwtpassword", password);
        return exchange(_manager->post(login, QByteArray()));
    }

    // A refused login has no token member, so this returns an empty array. init checks for that.
    QByteArray tokenFor(const QByteArray &user, const QByteArray &password)
    {
        return login(user, password).object().value(QLatin1String("token")).toString().toLatin1();
    }

    // Sends the body as given, which lets tests post raw or malformed JSON that call() could not
    // build.
    Answer post(const QByteArray &body, const QByteArray &token)
    {
        QNetworkRequest rpc = request(QStringLiteral("/api/jsonrpc"), token);
        rpc.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        return exchange(_manager->post(rpc, body));
    }

    /// The whole answer object of one call.
    QJsonObject call(const QString &method, const QJsonObject &params, const QByteArray &token = {})
    {
        // Each call takes the next id from _rpcId, so ids are unique over one test.
        const QJsonObject envelope{ { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
            { QStringLiteral("method"), method }, { QStringLiteral("params"), params },
            { QStringLiteral("id"), ++_rpcId } };
        const QByteArray body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        // Only the default token is renewed. With an explicit token a 401 is returned unchanged,
        // so tests of foreign or employee tokens see the real refusal.
        Answer answer = post(body, token.isEmpty() ? _token : token);
        if (answer.status == 401 && token.isEmpty()) {
            // As the terminal does: the token ran out, log in again and repeat once.
            _token = tokenFor("terminal", "terminal-demo");
            // The same body, and so the same id, is sent again with the new token, and only once.
            // A second 401 simply gives an answer object without a result.
            answer = post(body, _token);
        }
        return answer.object();
    }

    // On an error it only logs the message and still returns the missing result value, which is
    // undefined. Callers then compare against empty or false and fail with that warning in the
    // log.
    QJsonValue result(const QString &method, const QJsonObject &params)
    {
        const QJsonObject answer = call(method, params);
        if (answer.contains(QLatin1String("error")))
            qWarning().noquote() << method
                                 << answer.value(QLatin1String("error"))
                                        .toObject()
                                        .value(QLatin1String("message"))
                                        .toString();
        return answer.value(QLatin1String("result"));
    }

    // Returns an empty string when the call succeeded, which the tests use as the sign of success.
    QString errorOf(const QString &method, const QJsonObject &params, const QByteArray &token = {})
    {
        return call(method, params, token)
            .value(QLatin1String("error"))
            .toObject()
            .value(QLatin1String("message"))
            .toString();
    }

    // An empty token means _token, so a GET without any token has to be built by hand with
    // request() and exchange().
    Answer get(const QString &pathAndQuery, const QByteArray &token = {})
    {
        return exchange(_manager->get(request(pathAndQuery, token.isEmpty() ? _token : token)));
    }

    // The local wall-clock time without an offset, because the zone travels in its own sTimezone
    // parameter. At the start of each test this gives 2025-03-12T08:00:00.
    QString stampTime() const
    {
        return _clock->now()
            .toTimeZone(QTimeZone("Europe/Berlin"))
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }

    // Builds the same parameter sets as emptyGuidProbesWriteNothing: WTPunchBreak without
    // stampmode, and WTPunchIn with two extra members. The server refuses unknown and missing
    // parameters, so these sets have to match exactly.
    QJsonObject punch(const QString &method, const QString &userNr)
    {
        QJsonObject params{ { QStringLiteral("sStamptime"), stampTime() },
            { QStringLiteral("sTimezone"), QStringLiteral("Europe/Berlin") },
            { QStringLiteral("user_nr"), userNr }, { QStringLiteral("stampdevice"), 2 } };
        if (method != QLatin1String("WTPunchBreak"))
            params.insert(QStringLiteral("stampmode"), 0);
        if (method == QLatin1String("WTPunchIn")) {
            params.insert(QStringLiteral("newworkplace_nr"), QString());
            params.insert(QStringLiteral("ForcePunchIn"), false);
        }
        return call(method, params);
    }

    QJsonObject status(const QString &userNr)
    {
        return result(QStringLiteral("WTGetUserStatus"), { { QStringLiteral("user_nr"), userNr } })
            .toObject();
    }

    // The answer is the user number as a string, or an empty string for an unknown staff number
    // (see emptyGuidHasNoStatus).
    QString userOf(int persnr)
    {
        return result(QStringLiteral("GetUserByPersnr"), { { QStringLiteral("persnr"), persnr } })
            .toString();
    }

    // The filter object is nested under aparamsObj, unlike the flat parameters of the other
    // methods.
    QJsonArray pairsOf(const QString &userNr)
    {
        return result(QStringLiteral("WTGetWorktimestampPairs"),
            { { QStringLiteral("aparamsObj"),
                QJsonObject{ { QStringLiteral("user_nr"), userNr } } } })
            .toArray();
    }

    // User numbers contain braces, so they are percent-encoded before going into the query. The
    // list comes newest first, up to 1000 rows, which covers the whole demo history of one user.
    QJsonArray totalsOf(const QString &userNr)
    {
        return get(QStringLiteral("/api/"
                                  "worktimetotals?pagesize=1000&sortfield=itemdate&sortdirection="
                                  "desc&user_nr=%1&visibility=2")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(userNr))))
            .array();
    }

    // Matches on the date prefix of itemdate, because rows carry a time part as well. With no row
    // for the day it returns an empty object, whose values then read as 0 or empty.
    QJsonObject totalOn(const QString &userNr, QDate day)
    {
        for (const QJsonValue row : totalsOf(userNr)) {
            if (row[QLatin1String("itemdate")].toString().startsWith(day.toString(Qt::ISODate)))
                return row.toObject();
        }
        return {};
    }

    // The backend reads the time from the manual clock, so every stamp and token time follows
    // advance(). listen() returning 0 means no port was bound.
    void start(const QJsonObject &data)
    {
        QString error;
        _backend = CompanyBackend::fromJson(data, _clock->clock(), &error);
        QVERIFY2(_backend, qPrintable(error));
        _server = std::make_unique<SimHttpServer>(_backend.get());
        QVERIFY(_server->listen() != 0);
    }

    // Outlives the backend and server of a test, because interfaceLoginAndKeyGuardEverything
    // builds a second backend on the same clock. init replaces it for each test.
    std::unique_ptr<ManualClock> _clock;
    std::unique_ptr<CompanyBackend> _backend;
    // Holds a plain pointer to _backend, so it must be destroyed before the backend (see cleanup).
    std::unique_ptr<SimHttpServer> _server;
    std::unique_ptr<QNetworkAccessManager> _manager;
    // The terminal's token, which call() and get() use by default and which call() renews on a
    // 401.
    QByteArray _token;
    int _rpcId = 0;

private Q_SLOTS:
    // A fresh clock and backend for every test keeps bookings from one test out of the next one.
    // The time always starts at 08:00 on the Wednesday.
    void init()
    {
        _clock = std::make_unique<ManualClock>(startOfTest());
        _manager = std::make_unique<QNetworkAccessManager>();
        start(demoData());
        _token = tokenFor("terminal", "terminal-demo");
        QVERIFY(!_token.isEmpty());
    }

    // The manager goes first, so that no reply is still in flight. The server goes next, because
    // it points into the backend.
    void cleanup()
    {
        _manager.reset();
        _server.reset();
        _backend.reset();
    }

    // With stamps at 08:00 in, 12:00 break, 12:30 back and 16:30 out, the day is 4h + 4h = 8h of
    // work with 0.5h of break. Status, pair list, day total, week and balance must all agree on
    // this.
    void bookingDayKeepsStatusTotalsAndPairsConsistent()
    {
        const QString anna = userOf(4711);
        QVERIFY(anna.startsWith(QLatin1Char('{')));
        QCOMPARE(result(QStringLiteral("GetUsername"), { { QStringLiteral("user_nr"), anna } })
                     .toObject()
                     .value(QLatin1String("persnr"))
                     .toInt(),
            4711);
        // Before any booking the state reads 2. Later in this test it reads 1 once punched in and
        // 3 during the break.
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 2);

        QVERIFY(!punch(QStringLiteral("WTPunchIn"), anna).contains(QLatin1String("error")));
        _clock->advance(2h);
        QJsonObject now = status(anna);
        QCOMPARE(now.value(QLatin1String("presencestate")).toInt(), 1);
        QVERIFY(!now.value(QLatin1String("activeworktimestamp_pair_nr")).toString().isEmpty());
        // At 10:00 the open pair is not yet in totalhoursday (0.0), but it is counted in the
        // running figure (08:00 to 10:00 = 2.0).
        QCOMPARE(now.value(QLatin1String("totalhoursday")).toDouble(), 0.0);
        QCOMPARE(now.value(QLatin1String("totalhoursdaywithcurrenttimestamp")).toDouble(), 2.0);

        _clock->advance(2h);
        QVERIFY(!punch(QStringLiteral("WTPunchBreak"), anna).contains(QLatin1String("error")));
        _clock->advance(10min);
        now = status(anna);
        QCOMPARE(now.value(QLatin1String("presencestate")).toInt(), 3);
        // At 12:10, during the break, both figures stop at the 4h worked before it, so the break
        // is not counted as work.
        QCOMPARE(now.value(QLatin1String("totalhoursday")).toDouble(), 4.0);
        QCOMPARE(now.value(QLatin1String("totalhoursdaywithcurrenttimestamp")).toDouble(), 4.0);

        _clock->advance(20min);
        // A second WTPunchBreak at 12:30 ends the break. There is no separate method for that.
        QVERIFY(!punch(QStringLiteral("WTPunchBreak"), anna).contains(QLatin1String("error")));
        _clock->advance(4h);
        QVERIFY(!punch(QStringLiteral("WTPunchOut"), anna).contains(QLatin1String("error")));

        now = status(anna);
        QCOMPARE(now.value(QLatin1String("presencestate")).toInt(), 2);
        QCOMPARE(now.value(QLatin1String("activeworktimestamp_nr")).toString(), QString());
        QCOMPARE(now.value(QLatin1String("totalhoursday")).toDouble(), 8.0);
        // laststamptime is the 16:30 punch-out, because the clock has not moved since then.
        QCOMPARE(now.value(QLatin1String("laststamptime")).toString(), stampTime());

        const QDate today = startOfTest().date();
        QJsonArray todays;
        for (const QJsonValue pair : pairsOf(anna)) {
            if (pair[QLatin1String("itemdate")].toString().startsWith(today.toString(Qt::ISODate)))
                todays.append(pair);
        }
        // Three pairs in order: 08:00 to 12:00, the break with stampmode 1, and 12:30 to 16:30.
        QCOMPARE(todays.size(), 3);
        QCOMPARE(todays[1][QLatin1String("stampmode")].toInt(), 1);
        QCOMPARE(
            todays[0][QLatin1String("fromtime")].toString(), QStringLiteral("2025-03-12T08:00:00"));
        QCOMPARE(
            todays[2][QLatin1String("tilltime")].toString(), QStringLiteral("2025-03-12T16:30:00"));

        const QJsonObject total = totalOn(anna, today);
        QCOMPARE(total.value(QLatin1String("actualhours")).toDouble(), 8.0);
        QCOMPARE(total.value(QLatin1String("breakhours")).toDouble(), 0.5);
        QCOMPARE(total.value(QLatin1String("targethours")).toDouble(), 8.0);
        QCOMPARE(total.value(QLatin1String("overtimehours")).toDouble(), 0.0);

        // The week's figure and the balance are the sums of the same day totals.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        double week = 0;
        double balance = 6.5; // carried into the history by the data file
        // The week adds actual hours from Monday up to today. The balance only adds days before
        // today, so today's 8h target is not yet in it.
        for (const QJsonValue row : totalsOf(anna)) {
            const QDate day = QDate::fromString(
                row[QLatin1String("itemdate")].toString().left(10), Qt::ISODate);
            if (day >= monday && day <= today)
                week += row[QLatin1String("actualhours")].toDouble();
            if (day < today)
                balance += row[QLatin1String("overtimehours")].toDouble();
        }
        // Both sides are rounded to hundredths, so that differences in how floating-point sums are
        // added up cannot fail the comparison.
        QCOMPARE(qRound(now.value(QLatin1String("totalhoursweek")).toDouble() * 100),
            qRound(week * 100));
        QCOMPARE(qRound(now.value(QLatin1String("overtimehours")).toDouble() * 100),
            qRound(balance * 100));

        // Recalculating changes nothing the bookings did not change.
        const QJsonObject recalculated = result(QStringLiteral("WTWorktimeTotalCalculateAndAdd"),
            { { QStringLiteral("user_nr"), anna },
                { QStringLiteral("sItemdate"), today.toString(Qt::ISODate) } })
                                             .toObject();
        QCOMPARE(recalculated.value(QLatin1String("actualhours")).toDouble(), 8.0);
    }

    // Punching out or starting a break while absent must be refused before any punch-in. A second
    // punch-in five minutes later must be refused with a message, and the state stays at present
    // (1).
    void bookingsTheStateForbidsAreRefused()
    {
        const QString anna = userOf(4711);
        QVERIFY(!punch(QStringLiteral("WTPunchOut"), anna)
                     .value(QLatin1String("error"))
                     .toObject()
                     .isEmpty());
        QVERIFY(!punch(QStringLiteral("WTPunchBreak"), anna)
                     .value(QLatin1String("error"))
                     .toObject()
                     .isEmpty());
        QVERIFY(!punch(QStringLiteral("WTPunchIn"), anna).contains(QLatin1String("error")));
        _clock->advance(5min);
        const QString twice = punch(QStringLiteral("WTPunchIn"), anna)
                                  .value(QLatin1String("error"))
                                  .toObject()
                                  .value(QLatin1String("message"))
                                  .toString();
        QCOMPARE(twice, QStringLiteral("Der Mitarbeiter ist bereits eingestempelt."));
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 1);
    }

    // QJsonObject serialises its keys in sorted order, so the rows can differ on the wire only
    // through OrderedJsonObject, which the test builds with the keys in each row's order.
    void parametersAreBoundByNameInAnyOrder_data()
    {
        QTest::addColumn<QStringList>("order");

        QTest::newRow("as the terminal sends them") << QStringList{ "sStamptime", "sTimezone",
            "user_nr", "stampmode", "newworkplace_nr", "ForcePunchIn", "stampdevice" };
        QTest::newRow("reversed") << QStringList{ "stampdevice", "ForcePunchIn", "newworkplace_nr",
            "stampmode", "user_nr", "sTimezone", "sStamptime" };
        QTest::newRow("alphabetical") << QStringList{ "ForcePunchIn", "newworkplace_nr",
            "sStamptime", "sTimezone", "stampdevice", "stampmode", "user_nr" };
    }

    void parametersAreBoundByNameInAnyOrder()
    {
        QFETCH(QStringList, order);
        const QString anna = userOf(4711);
        const QJsonObject values{ { "sStamptime", stampTime() }, { "sTimezone", "Europe/Berlin" },
            { "user_nr", anna }, { "stampmode", 0 }, { "newworkplace_nr", "" },
            { "ForcePunchIn", false }, { "stampdevice", 2 } };
        OrderedJsonObject params;
        for (const QString &name : order)
            params.insert(name, values.value(name));
        OrderedJsonObject envelope;
        envelope.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
        envelope.insert(QStringLiteral("method"), QStringLiteral("WTPunchIn"));
        envelope.insert(QStringLiteral("params"), params);
        envelope.insert(QStringLiteral("id"), ++_rpcId);

        // Posted directly with the text of the ordered object, because call() would rebuild the
        // envelope as a QJsonObject and lose the order.
        const Answer answer = post(envelope.toCompactText(), _token);
        QCOMPARE(answer.status, 200);
        QVERIFY2(!answer.object().contains(QLatin1String("error")), answer.body.constData());
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 1);
    }

    // A punch-out 30 s after the punch-in removes the pair instead of closing it. The answer says
    // so, the pair count returns to its earlier value and the state is absent again.
    void comeAndLeaveWithinAMinuteDeleteEachOther()
    {
        const QString anna = userOf(4711);
        const qsizetype before = pairsOf(anna).size();
        QVERIFY(!punch(QStringLiteral("WTPunchIn"), anna).contains(QLatin1String("error")));
        _clock->advance(30s);
        const QJsonObject leave = punch(QStringLiteral("WTPunchOut"), anna);
        QCOMPARE(leave.value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("deleted"))
                     .toBool(),
            true);
        QCOMPARE(pairsOf(anna).size(), before);
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 2);
    }

    void forgottenPunchOutCanBeClosed()
    {
        const QString anna = userOf(4711);
        QJsonObject forgotten;
        // The loop keeps the last pair with a null tilltime, and the demo data is expected to hold
        // one such pair from an earlier day.
        for (const QJsonValue pair : pairsOf(anna)) {
            if (pair[QLatin1String("tilltime")].isNull())
                forgotten = pair.toObject();
        }
        QVERIFY2(!forgotten.isEmpty(), "the demo data holds a forgotten punch-out of 4711");
        const QDate day = QDate::fromString(
            forgotten.value(QLatin1String("itemdate")).toString().left(10), Qt::ISODate);
        QVERIFY(day < startOfTest().date());
        QVERIFY(totalOn(anna, day)
                    .value(QLatin1String("warningtags"))
                    .toString()
                    .split(QLatin1Char(';'))
                    .contains(QStringLiteral("15")));

        // The first 11 characters of fromtime are the date and the T, so the new end time falls on
        // the same day at 15:30.
        const QString end = forgotten.value(QLatin1String("fromtime")).toString().left(11)
            + QStringLiteral("15:30:00");
        QVERIFY(result(QStringLiteral("WTWorktimestampPairFinalizeTilltime"),
            { { QStringLiteral("worktimestamp_pair_nr"),
                  forgotten.value(QLatin1String("worktimestamp_pair_nr")) },
                { QStringLiteral("sTilltime"), end },
                { QStringLiteral("comment"), QStringLiteral("Am Terminal nachgetragen") } })
                    .toBool());
        const QJsonObject total = totalOn(anna, day);
        QVERIFY(
            !total.value(QLatin1String("warningtags")).toString().contains(QStringLiteral("15")));
        // Once the pair is closed, the day counts its hours and is marked as having a manual
        // entry, and the tag checked before is gone.
        QVERIFY(total.value(QLatin1String("actualhours")).toDouble() > 6);
        QCOMPARE(total.value(QLatin1String("hasmanualentries")).toBool(), true);
    }

    // The first correct login shows that the password works. Three wrong ones then count down 2, 1
    // and then lock the account, so the right password is refused afterwards. The lock belongs to
    // that account only, because the terminal can still log in.
    void wrongPasswordNamesTriesAndLocks()
    {
        QCOMPARE(login("amueller", "demo1234").status, 200);
        const Answer first = login("amueller", "falsch");
        QCOMPARE(first.status, 401);
        QVERIFY2(
            first.message().contains(QStringLiteral("2 more tries")), qPrintable(first.message()));
        QVERIFY(login("amueller", "falsch").message().contains(QStringLiteral("1 more tries")));
        const Answer last = login("amueller", "falsch");
        QVERIFY(last.message().contains(QStringLiteral("locked")));
        QVERIFY(!QRegularExpression(QStringLiteral("(\\d+)\\s+more tries"))
                     .match(last.message())
                     .hasMatch());
        QCOMPARE(login("amueller", "demo1234").status, 401);
        QCOMPARE(login("terminal", "terminal-demo").status, 200);
    }

    void tokensAreChecked()
    {
        QCOMPARE(get(QStringLiteral("/api/userrights?pagesize=500")).status, 200);
        // Built with request() and exchange() directly, because get() would fill in _token.
        QCOMPARE(
            exchange(_manager->get(request(QStringLiteral("/api/userrights"), {}))).status, 401);
        QByteArray tampered = _token;
        // Replaces the second-to-last character with A, or with B if it already was A, so the
        // token always differs in exactly one place.
        tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
        QCOMPARE(get(QStringLiteral("/api/userrights"), tampered).status, 401);

        // A token of another run of the stand-in is foreign.
        QString error;
        // A second backend built from the same data on the same clock. Its tokens must still be
        // refused by the first one.
        auto other = CompanyBackend::fromJson(demoData(), _clock->clock(), &error);
        SimHttpServer otherServer(other.get());
        QVERIFY(otherServer.listen() != 0);
        QNetworkRequest otherLogin(QUrl(otherServer.baseUrl() + QStringLiteral("/api/login")));
        otherLogin.setRawHeader("jwtusername", "terminal");
        otherLogin.setRawHeader("jwtpassword", "terminal-demo");
        const QByteArray foreign = exchange(_manager->post(otherLogin, QByteArray()))
                                       .object()
                                       .value(QLatin1String("token"))
                                       .toString()
                                       .toLatin1();
        QVERIFY(!foreign.isEmpty());
        QCOMPARE(get(QStringLiteral("/api/userrights"), foreign).status, 401);

        // The terminal sends the token in `authentication`, not in `Authorization`.
        QNetworkRequest wrongHeader = request(QStringLiteral("/api/userrights"), {});
        wrongHeader.setRawHeader("Authorization", "Bearer " + _token);
        QCOMPARE(exchange(_manager->get(wrongHeader)).status, 401);
    }

    // Eight hours and a second after login, the terminal token is refused. post() is used with the
    // explicit token so that call() cannot log in again behind the test's back.
    void expiredTokenAnswers401()
    {
        const QString anna = userOf(4711);
        _clock->advance(8h + 1s);
        const Answer expired
            = post(R"({"jsonrpc":"2.0","method":"WTGetUserStatus","params":{"user_nr":")"
                    + anna.toLatin1() + R"("},"id":7})",
                _token);
        QCOMPARE(expired.status, 401);
        // get() also uses the stale _token and is refused, until the token is renewed on the next
        // line.
        QCOMPARE(get(QStringLiteral("/api/workplaces")).status, 401);
        _token = tokenFor("terminal", "terminal-demo");
        QCOMPARE(status(anna).value(QLatin1String("user_nr")).toString(), anna);
    }

    // The employee may read their own status but not another user's. Refusals name the missing
    // right's number: JSON-RPC carries it in the error message, REST answers 403 with it in the
    // message.
    void missingRightNamesIt()
    {
        const QByteArray employee = tokenFor("amueller", "demo1234");
        QVERIFY(!employee.isEmpty());
        const QString anna = userOf(4711);
        const QString other = userOf(1001);
        const QString message = errorOf(
            QStringLiteral("WTGetUserStatus"), { { QStringLiteral("user_nr"), other } }, employee);
        QVERIFY2(message.contains(QStringLiteral("right_nr: ") + seeAllGuid), qPrintable(message));
        QVERIFY(errorOf(
            QStringLiteral("WTGetUserStatus"), { { QStringLiteral("user_nr"), anna } }, employee)
                    .isEmpty());

        const Answer workplaces = get(QStringLiteral("/api/workplaces?pagesize=500"), employee);
        QCOMPARE(workplaces.status, 403);
        QVERIFY(workplaces.message().contains(
            QStringLiteral("right_nr: {FCCA295B-11CD-477F-B340-ED7D10AB8E2E}")));

        // Rights the server does not report are still checked where they are needed.
        const QJsonArray reported = get(QStringLiteral("/api/userrights?pagesize=500")).array();
        // The rights list is fetched with the terminal token, and 26 is the number of rows that
        // the demo data makes it report.
        QCOMPARE(reported.size(), 26);
    }

    void unknownMethodIsNamed()
    {
        // A method name the backend has not registered must be named as missing. It must not be
        // treated as a parameter error.
        const QString message = errorOf(QStringLiteral("WTWorkmodelCheckIsWorkday"), {});
        QVERIFY2(message.contains(QStringLiteral("not found. The method does not exist")),
            qPrintable(message));
    }

    void wrongParametersAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("expected");
        // Built here without a request, because data functions run before init and no server
        // exists yet. Demo numbers are the same across starts, so it matches the running backend.
        const QString anna = CompanyIds::stable(QStringLiteral("user:amueller"));
        QTest::newRow("missing") << "WTGetUserStatus" << QJsonObject() << "is missing";
        QTest::newRow("unknown") << "WTGetUserStatus"
                                 << QJsonObject{ { "user_nr", anna }, { "extra", 1 } }
                                 << "unknown parameter";
        QTest::newRow("text for integer")
            << "GetUserByPersnr" << QJsonObject{ { "persnr", "4711" } } << "must be an integer";
        QTest::newRow("fraction") << "GetUserByPersnr" << QJsonObject{ { "persnr", 47.5 } }
                                  << "must be an integer";
        // 2147483648 is one more than the largest 32-bit signed integer.
        QTest::newRow("beyond 32 bits")
            << "GetUserByPersnr" << QJsonObject{ { "persnr", 2147483648.0 } }
            << "außerhalb des Zahlenbereichs";
        QTest::newRow("negative") << "GetUserByPersnr" << QJsonObject{ { "persnr", -1 } }
                                  << "Ungültige Personalnummer";
        QTest::newRow("broken GUID")
            << "WTGetUserStatus" << QJsonObject{ { "user_nr", "keine-gueltige-guid" } }
            << "Ungültige Kennung";
        // 2025 is not a leap year, so February 29 does not exist.
        QTest::newRow("impossible date")
            << "WTWorktimemodelIsWorkday"
            << QJsonObject{ { "user_nr", anna }, { "sitemdate", "2025-02-29T00:00:00" } }
            << "Ungültiges Datum";
        // A space instead of the T and no seconds, so the text does not have the form
        // yyyy-MM-ddTHH:mm:ss that stampTime() produces.
        QTest::newRow("bad stamp time")
            << "WTPunchBreak"
            << QJsonObject{ { "sStamptime", "2025-03-12 08:00" }, { "sTimezone", "Europe/Berlin" },
                   { "user_nr", anna }, { "stampdevice", 2 } }
            << "Ungültige Stempelzeit";
        QTest::newRow("bad zone") << "WTPunchBreak"
                                  << QJsonObject{ { "sStamptime", "2025-03-12T08:00:00" },
                                         { "sTimezone", "Mars/Olympus" }, { "user_nr", anna },
                                         { "stampdevice", 2 } }
                                  << "Unbekannte Zeitzone";
    }

    void wrongParametersAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(QJsonObject, params);
        QFETCH(QString, expected);
        const QJsonObject error = call(method, params).value(QLatin1String("error")).toObject();
        // -32602 is the JSON-RPC code for invalid params. Every row must come back with it,
        // whatever the reason in the message.
        QCOMPARE(error.value(QLatin1String("code")).toInt(), -32602);
        QVERIFY2(error.value(QLatin1String("message")).toString().contains(expected),
            qPrintable(error.value(QLatin1String("message")).toString()));
    }

    void emptyGuidProbesWriteNothing()
    {
        const QString now = stampTime();
        const QString today = QStringLiteral("2025-03-12T00:00:00");
        const QString tz = QStringLiteral("Europe/Berlin");
        // The parameter sets must be exactly those the methods accept. Otherwise the answer would
        // be a parameter error rather than the record-not-found error that the probe is meant to
        // get.
        const QList<std::pair<QString, QJsonObject>> probes{
            { "WTPunchIn",
                { { "sStamptime", now }, { "sTimezone", tz }, { "user_nr", emptyGuid },
                    { "stampmode", 0 }, { "newworkplace_nr", "" }, { "ForcePunchIn", false },
                    { "stampdevice", 2 } } },
            { "WTPunchOut",
                { { "sStamptime", now }, { "sTimezone", tz }, { "user_nr", emptyGuid },
                    { "stampmode", 0 }, { "stampdevice", 2 } } },
            { "WTPunchBreak",
                { { "sStamptime", now }, { "sTimezone", tz }, { "user_nr", emptyGuid },
                    { "stampdevice", 2 } } },
            { "WTStampAddFull",
                { { "user_nr", emptyGuid }, { "sFromTime", now }, { "sTillTime", now },
                    { "sBreakFrom", "" }, { "sBreakTill", "" }, { "sTimezone", tz },
                    { "workplace_nr", "" }, { "stampmode", 0 }, { "comment", "" },
                    { "stampdevice", 2 } } },
            { "WTWorktimestampPairFinalizeTilltime",
                { { "worktimestamp_pair_nr", emptyGuid }, { "sTilltime", now },
                    { "comment", "" } } },
            { "WTWorktimeTotalCalculateAndAdd",
                { { "user_nr", emptyGuid }, { "sItemdate", today } } },
            { "WTWorktimeConfirmWorktimes",
                { { "user_nr", emptyGuid }, { "year", 2025 }, { "month", 3 } } },
            { "WTVacationRequestRequest", { { "vacationrequest_nr", emptyGuid } } },
            { "WTVacationRequestApprove",
                { { "vacationrequest_nr", emptyGuid }, { "date_approved", today } } },
            { "WTVacationRequestReject",
                { { "vacationrequest_nr", emptyGuid }, { "date_rejected", today },
                    { "rejectedcomment", "" } } },
            { "WTVacationRequestFeedbackRequired",
                { { "vacationrequest_nr", emptyGuid }, { "rejectedcomment", "" } } },
            { "WTVacationRequestCancel", { { "vacationrequest_nr", emptyGuid } } },
            { "WTVacationRequestRetractApproval", { { "vacationrequest_nr", emptyGuid } } },
            { "WTVacationrequestSetApprovementstate",
                { { "vacationrequest_nr", emptyGuid }, { "approvementstate", 0 } } },
        };
        // Concatenates the full lists that the probes could change, using a page size far above
        // the demo data so that nothing is cut off. Any write would make the bytes differ from
        // before.
        const auto snapshot = [this] {
            return get(QStringLiteral("/api/worktimetotals?pagesize=100000")).body
                + get(QStringLiteral("/api/absencedays?pagesize=100000")).body
                + get(QStringLiteral("/api/vacationrequests?pagesize=100000")).body
                + QJsonDocument(pairsOf(userOf(4711))).toJson();
        };
        const QByteArray before = snapshot();
        for (const auto &[method, params] : probes) {
            const QString message = errorOf(method, params).toLower();
            QVERIFY2(!message.isEmpty(), qPrintable(method));
            // The probe must be able to tell "record missing" from "method or parameters wrong".
            QVERIFY2(!message.contains(QStringLiteral("parameters count"))
                    && !message.contains(QStringLiteral("cannot map all parameters"))
                    && !(message.contains(QStringLiteral("method"))
                        && message.contains(QStringLiteral("not found"))),
                qPrintable(method + QStringLiteral(": ") + message));
        }
        QCOMPARE(snapshot(), before);
    }

    void emptyGuidHasNoStatus()
    {
        // An unknown user number still gets a status, with no open pair and zero hours, rather
        // than an error. An unknown staff number gives an empty user number the same way.
        const QJsonObject empty = status(emptyGuid);
        QCOMPARE(empty.value(QLatin1String("activeworktimestamp_pair_nr")).toString(), QString());
        QCOMPARE(empty.value(QLatin1String("totalhoursday")).toDouble(), 0.0);
        QCOMPARE(result(QStringLiteral("GetUserByPersnr"), { { QStringLiteral("persnr"), 999999 } })
                     .toString(),
            QString());
    }

    void badInputGetsAClearAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        // These rows use the JSON-RPC codes -32700 for a parse error and -32600 for an invalid
        // request. Broken envelopes get HTTP 400, while params of the wrong type get 200 with a
        // JSON-RPC error. A code of 0 marks a row that checks for a message instead of a code.
        QTest::newRow("malformed JSON")
            << QByteArray(R"({"jsonrpc":"2.0","method":)") << 400 << -32700;
        QTest::newRow("not an object") << QByteArray("[1,2]") << 400 << -32600;
        QTest::newRow("missing id") << QByteArray(
            R"({"jsonrpc":"2.0","method":"GetUserByPersnr","params":{"persnr":4711}})")
                                    << 400 << -32600;
        QTest::newRow("wrong version") << QByteArray(
            R"({"jsonrpc":"1.0","method":"GetUserByPersnr","params":{"persnr":4711},"id":1})")
                                       << 400 << -32600;
        QTest::newRow("params not an object")
            << QByteArray(R"({"jsonrpc":"2.0","method":"GetUserByPersnr","params":[4711],"id":1})")
            << 200 << -32602;
        QTest::newRow("several megabytes") << QByteArray(3 * 1024 * 1024, 'x') << 413 << 0;
    }

    void badInputGetsAClearAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, code);
        const QString anna = userOf(4711);
        // Punching in first gives state that the bad request must leave unchanged.
        QVERIFY(!punch(QStringLiteral("WTPunchIn"), anna).contains(QLatin1String("error")));

        const Answer answer = post(body, _token);
        QCOMPARE(answer.status, status);
        if (code != 0)
            QCOMPARE(answer.object()
                         .value(QLatin1String("error"))
                         .toObject()
                         .value(QLatin1String("code"))
                         .toInt(),
                code);
        else
            QVERIFY(!answer.message().isEmpty());
        // The state is untouched and the server goes on answering.
        QCOMPARE(this->status(anna).value(QLatin1String("presencestate")).toInt(), 1);
    }

    // Unknown paths give 404. Known paths with the wrong HTTP verb give 405 in both directions:
    // GET on the RPC endpoint or on login, POST on a REST list.
    void unknownPathsAndMethodsOfHttp()
    {
        QCOMPARE(get(QStringLiteral("/api/nichtda")).status, 404);
        QCOMPARE(get(QStringLiteral("/api/jsonrpc")).status, 405);
        QCOMPARE(exchange(_manager->post(
                              request(QStringLiteral("/api/workplaces"), _token), QByteArray()))
                     .status,
            405);
        QCOMPARE(exchange(_manager->get(request(QStringLiteral("/api/login"), {}))).status, 405);
    }

    void restListsHonourPagingSortingAndUser()
    {
        const QString anna = userOf(4711);
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(anna));
        // With pagesize=1 only one row comes back, even though the user has many.
        const QJsonArray one = get(
            QStringLiteral("/api/worktimetotals?pagesize=1&user_nr=%1&visibility=2").arg(encoded))
                                   .array();
        QCOMPARE(one.size(), 1);
        const QJsonArray newest = totalsOf(anna);
        QVERIFY(newest.size() > 40);
        QCOMPARE(newest.first()[QLatin1String("itemdate")].toString(),
            QStringLiteral("2025-03-12T00:00:00"));
        // The dates are ISO strings of equal length, so comparing them as strings orders them by
        // date. Strictly greater also means there is at most one total per day.
        for (qsizetype i = 1; i < newest.size(); ++i)
            QVERIFY(newest[i - 1][QLatin1String("itemdate")].toString()
                > newest[i][QLatin1String("itemdate")].toString());
        for (const QJsonValue row : newest)
            QCOMPARE(row[QLatin1String("user_nr")].toString(), anna);

        // A page size of 0, an unknown sort field and a user number that is not a GUID are each
        // refused with 400.
        QCOMPARE(get(QStringLiteral("/api/worktimetotals?pagesize=0")).status, 400);
        QCOMPARE(get(QStringLiteral("/api/worktimetotals?sortfield=nichtda")).status, 400);
        QCOMPARE(get(QStringLiteral("/api/worktimetotals?user_nr=kaputt")).status, 400);

        const QJsonArray requests
            = get(QStringLiteral(
                      "/api/vacationrequests?pagesize=50&sortfield=date_begin&sortdirection=desc"))
                  .array();
        QVERIFY(requests.size() >= 5);
        QVERIFY(requests.first()[QLatin1String("date_begin")].toString()
            >= requests.last()[QLatin1String("date_begin")].toString());

        // An employee sees only their own rows, and is refused someone else's.
        const QByteArray employee = tokenFor("amueller", "demo1234");
        // Without a user filter, the employee's list holds only their own absence days.
        for (const QJsonValue row :
            get(QStringLiteral("/api/absencedays?pagesize=2000"), employee).array())
            QCOMPARE(row[QLatin1String("user_nr")].toString(), anna);
        const QString other = QString::fromLatin1(QUrl::toPercentEncoding(userOf(1001)));
        QCOMPARE(
            get(QStringLiteral("/api/absencedays?user_nr=%1").arg(other), employee).status, 403);

        // The demo data has five workplaces, and only one of them has active set to 0.
        const QJsonArray places = get(QStringLiteral("/api/workplaces?pagesize=500")).array();
        QCOMPARE(places.size(), 5);
        qsizetype inactive = 0;
        for (const QJsonValue place : places)
            inactive += place[QLatin1String("active")].toInt() == 0 ? 1 : 0;
        QCOMPARE(inactive, 1);
    }

    void pingCarriesVersionAndZone()
    {
        const Answer ping = exchange(_manager->get(request(QStringLiteral("/api/ping"), {})));
        QCOMPARE(ping.status, 200);
        QCOMPARE(
            ping.object().value(QLatin1String("version")).toString(), QStringLiteral("10.0.2"));
        // On 2025-03-12 the Berlin zone is still on winter time, so the offset is +01:00 and the
        // bias 1.0 hour.
        QCOMPARE(ping.object().value(QLatin1String("currentservertime")).toString(),
            QStringLiteral("2025-03-12T08:00:00+01:00"));
        QCOMPARE(ping.object().value(QLatin1String("timezonebias")).toDouble(), 1.0);
    }

    void interfaceLoginAndKeyGuardEverything()
    {
        QJsonObject data = demoData();
        // Adds interface credentials to the company data. The backend then guards every request
        // with both Basic authentication and an API key.
        data.insert(QStringLiteral("interface"),
            QJsonObject{ { QStringLiteral("basicUser"), QStringLiteral("schnittstelle") },
                { QStringLiteral("basicPasswordHash"),
                    PasswordHash::create(QStringLiteral("geheim"), 1000) },
                { QStringLiteral("apiKeyHash"),
                    PasswordHash::create(QStringLiteral("schluessel-1"), 1000) } });
        // The running backend has to be replaced. cleanup() drops the manager as well, so a new
        // one is created before start(). The clock stays at the start time.
        cleanup();
        _manager = std::make_unique<QNetworkAccessManager>();
        start(data);

        QCOMPARE(exchange(_manager->get(request(QStringLiteral("/api/ping"), {}))).status, 401);
        QNetworkRequest ping = request(QStringLiteral("/api/ping"), {});
        ping.setRawHeader(
            "Authorization", "Basic " + QByteArray("schnittstelle:geheim").toBase64());
        // Basic authentication alone is not enough, and neither is a correct key with a wrong
        // Basic password.
        QCOMPARE(exchange(_manager->get(ping)).status, 401);
        ping.setRawHeader("apikey", "schluessel-1");
        QCOMPARE(exchange(_manager->get(ping)).status, 200);
        ping.setRawHeader(
            "Authorization", "Basic " + QByteArray("schnittstelle:falsch").toBase64());
        QCOMPARE(exchange(_manager->get(ping)).status, 401);
        // The terminal's own login is refused too, because it carries no interface credentials.
        QCOMPARE(login("terminal", "terminal-demo").status, 401);
    }

    void monthIsConfirmedOnce()
    {
        const QString anna = userOf(4711);
        const auto monthRequest = [&](int month) {
            return result(QStringLiteral("WTMonthtotalRequestGetByYearMonth"),
                { { QStringLiteral("auser_nr"), anna }, { QStringLiteral("ayear"), 2025 },
                    { QStringLiteral("amonth"), month } });
        };
        // In the demo data January already has a month request with approvalstate 2, and February
        // has none, so that lookup gives null.
        QCOMPARE(monthRequest(1).toObject().value(QLatin1String("approvalstate")).toInt(), 2);
        QVERIFY(monthRequest(2).isNull());
        const QJsonObject february{ { QStringLiteral("user_nr"), anna },
            { QStringLiteral("year"), 2025 }, { QStringLiteral("month"), 2 } };
        // Confirming February creates the request with state 1, dated at the clock's current time.
        // A second confirmation of the same month is refused.
        QVERIFY(result(QStringLiteral("WTWorktimeConfirmWorktimes"), february).toBool());
        const QJsonObject confirmed = monthRequest(2).toObject();
        QCOMPARE(confirmed.value(QLatin1String("approvalstate")).toInt(), 1);
        QCOMPARE(confirmed.value(QLatin1String("date_confirmedbyuser")).toString(),
            QStringLiteral("2025-03-12T08:00:00"));
        QVERIFY(!errorOf(QStringLiteral("WTWorktimeConfirmWorktimes"), february).isEmpty());
        // March is the current month, so it is refused as not closed yet.
        QJsonObject march = february;
        march.insert(QStringLiteral("month"), 3);
        QVERIFY(errorOf(QStringLiteral("WTWorktimeConfirmWorktimes"), march)
                    .contains(QStringLiteral("nicht abgeschlossen")));
    }

    void calendarAnswers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QJsonValue>("expected");
        // The day is given both as a plain date and as a date with a midnight time, and both forms
        // must be accepted.
        QTest::newRow("Christmas") << "WTHolidayCalendarCheckIsHoliday"
                                   << "2025-12-25" << QJsonValue(true);
        QTest::newRow("Christmas Eve is half") << "WTHolidayCalendarGetHalfday"
                                               << "2025-12-24T00:00:00" << QJsonValue(true);
        QTest::newRow("Easter Monday next year") << "WTHolidayCalendarGetHolidayname"
                                                 << "2026-04-06" << QJsonValue("Ostermontag");
        QTest::newRow("normal day") << "WTHolidayCalendarCheckIsHoliday"
                                    << "2025-03-11" << QJsonValue(false);
        QTest::newRow("Saturday") << "WTWorktimemodelIsWorkday"
                                  << "2025-03-15" << QJsonValue(false);
        QTest::newRow("Tuesday") << "WTWorktimemodelIsWorkday"
                                 << "2025-03-11" << QJsonValue(true);
        // 2025-04-18 is a Friday, so only the holiday calendar can make it a non-working day for
        // the model.
        QTest::newRow("Good Friday") << "WTWorktimemodelIsWorkday"
                                     << "2025-04-18" << QJsonValue(false);
    }

    void calendarAnswers()
    {
        QFETCH(QString, method);
        QFETCH(QString, day);
        QFETCH(QJsonValue, expected);
        QCOMPARE(result(method,
                     { { QStringLiteral("user_nr"), userOf(4711) },
                         { QStringLiteral("sitemdate"), day } }),
            expected);
    }

    void everyRequestOfTheTerminalIsServed()
    {
        // The list is in code-point order, with capital letters before small ones. methods() has
        // to return its names in exactly this order for QCOMPARE to pass.
        const QStringList expected{ "GetActiveTimestamps", "GetUserByPersnr", "GetUsername",
            "SearchUser", "UserGetPhoto", "WTEmploymentsUserGetEmployment",
            "WTGetActiveWorktimestamp", "WTGetUserStatus", "WTGetWorktimestampPair",
            "WTGetWorktimestampPairs", "WTHolidayCalendarCheckIsHoliday",
            "WTHolidayCalendarGetHalfday", "WTHolidayCalendarGetHolidayname",
            "WTMonthtotalRequestGetByYearMonth", "WTMonthtotalRequestHasUnaccountedTimes",
            "WTOvertimeAccountGetTotalHoursNotAccounted", "WTPunchBreak", "WTPunchIn", "WTPunchOut",
            "WTStampAddFull", "WTVacationAccountCheckExists", "WTVacationRequestApprove",
            "WTVacationRequestCancel", "WTVacationRequestFeedbackRequired",
            "WTVacationRequestReject", "WTVacationRequestRequest",
            "WTVacationRequestRetractApproval", "WTVacationrequestCalcDaysleftText",
            "WTVacationrequestCalcDaysneededText", "WTVacationrequestSetApprovementstate",
            "WTWorkmodelCheckCanWorkOnHolidays", "WTWorktimeConfirmWorktimes",
            "WTWorktimeTotalCalculateAndAdd", "WTWorktimemodelIsWorkday",
            "WTWorktimestampPairFinalizeTilltime", "WTWorktimestampSetWorkplace" };
        QCOMPARE(_backend->methods(), expected);
        for (const char *path : { "/api/userrights", "/api/workplaces", "/api/worktimetotals",
                 "/api/absencedays", "/api/workmodelweeks", "/api/vacationrequests" })
            QVERIFY2(get(QLatin1String(path) + QStringLiteral("?pagesize=5")).status == 200, path);
    }

    void scriptsApplyOnTopOfTheCompany()
    {
        const QString anna = userOf(4711);
        // The script answers the next WTPunchIn with a 500 and leaves later calls to the company.
        // A 500 is not a 401, so call() does not repeat the request.
        _server->script(QStringLiteral("WTPunchIn"),
            SimScript::answer(500, R"({"error":{"message":"Datenbank nicht erreichbar"}})").once());
        QCOMPARE(punch(QStringLiteral("WTPunchIn"), anna)
                     .value(QLatin1String("error"))
                     .toObject()
                     .value(QLatin1String("message"))
                     .toString(),
            QStringLiteral("Datenbank nicht erreichbar"));
        // The scripted answer does not reach the company, so the employee is still absent until
        // the second punch-in.
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 2);
        QVERIFY(!punch(QStringLiteral("WTPunchIn"), anna).contains(QLatin1String("error")));
        // Both punch-ins are recorded, the scripted one included.
        QCOMPARE(_server->requestsFor(QStringLiteral("WTPunchIn")).size(), 2);
        QCOMPARE(status(anna).value(QLatin1String("presencestate")).toInt(), 1);
    }

    void employeesPhotosAndPresenceBoard()
    {
        // With an empty name and a limit of 500, the search returns every employee, which is 25 in
        // the demo data.
        const QJsonArray all = result(QStringLiteral("SearchUser"),
            { { QStringLiteral("name"), QString() }, { QStringLiteral("numberOfUsers"), 500 },
                { QStringLiteral("avisibility"), 2 },
                { QStringLiteral("isWorktime"),
                    true } }).toArray();
        QCOMPARE(all.size(), 25);
        for (const QJsonValue row : all)
            QVERIFY(row[QLatin1String("persnr")].toInt() >= 1);

        const QString photo = result(QStringLiteral("UserGetPhoto"),
            { { QStringLiteral("user_nr"), userOf(4711) },
                { QStringLiteral("thumbnail"),
                    false } }).toString();
        // The photo is Base64 text and must decode to bytes that start with the PNG signature.
        QVERIFY(QByteArray::fromBase64(photo.toLatin1()).startsWith("\x89PNG\r\n\x1a\n"));
        // Staff number 1002 has no photo, and the answer is an empty string rather than an error.
        QCOMPARE(result(QStringLiteral("UserGetPhoto"),
                     { { QStringLiteral("user_nr"), userOf(1002) },
                         { QStringLiteral("thumbnail"), false } }),
            QJsonValue(QString()));

        const QJsonArray present = result(QStringLiteral("GetActiveTimestamps"),
            { { QStringLiteral("iVisibility"), 2 },
                { QStringLiteral("sortfield"), QStringLiteral("lastname") },
                { QStringLiteral("sortdirection"), QStringLiteral("asc") },
                { QStringLiteral("username"), QString() },
                { QStringLiteral("activetimestamponly"), true },
                { QStringLiteral("count"),
                    500 } }).toArray();
        QVERIFY(!present.isEmpty());
        for (const QJsonValue row : present)
            QVERIFY(row[QLatin1String("presencestate")].toInt() != 2);
    }
};

QTEST_GUILESS_MAIN(TestSimCompanyBackend)
#include "tst_sim_company_backend.moc"
