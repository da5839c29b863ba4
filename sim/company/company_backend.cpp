/*
 * Builds the company backend from the data file and answers each HTTP request. Building reads the
 * Company, places its company holidays, moves the company into CompanyState and generates the
 * history. The constructor then registers every RPC method group. handle() runs each request
 * through these checks in order: the size limit, the interface gate, the ping and login paths, the
 * path and method checks, and the bearer token. Only then does it hand the request to JSON-RPC or
 * the GET resources.
 */
#include "company/company_backend.h"

#include "company/account_methods.h"
#include "company/api_answer.h"
#include "company/calendar_methods.h"
#include "company/employee_methods.h"
#include "company/history_generator.h"
#include "company/stamp_methods.h"
#include "company/vacation_methods.h"

#include <QFile>
#include <QJsonDocument>

namespace {

const QString loginPath = QStringLiteral("/api/login");
const QString pingPath = QStringLiteral("/api/ping");
const QString rpcPath = QStringLiteral("/api/jsonrpc");

} // namespace

std::unique_ptr<CompanyBackend> CompanyBackend::fromJson(
    const QJsonObject &root, Clock clock, QString *error)
{
    auto company = Company::fromJson(root, error);
    if (!company)
        return nullptr;
    // Today is taken in the company's own zone. The holidays are placed before the history is
    // generated, so the generated history sees them.
    company->placeCompanyHolidays(clock.now().toTimeZone(company->zone()).date());
    // new is used because the constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CompanyBackend> backend(
        new CompanyBackend(std::move(*company), std::move(clock)));
    if (!HistoryGenerator(backend->_state).generate(root, error))
        return nullptr;
    return backend;
}

std::unique_ptr<CompanyBackend> CompanyBackend::fromFile(
    const QString &path, Clock clock, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: kein JSON-Objekt (%2)").arg(path, parseError.errorString());
        return nullptr;
    }
    return fromJson(document.object(), std::move(clock), error);
}

// Members are built in declaration order, so _state exists before the gate, login desk and
// resources take their references to it.
CompanyBackend::CompanyBackend(Company company, Clock clock)
    : _state(std::move(company), std::move(clock))
    , _gate(_state.company())
    , _login(_state)
    , _rest(_state)
{
    EmployeeMethods::addTo(_rpc);
    StampMethods::addTo(_rpc);
    AccountMethods::addTo(_rpc);
    CalendarMethods::addTo(_rpc);
    VacationMethods::addTo(_rpc);
}

SimResponse CompanyBackend::handle(const SimRequest &request)
{
    if (request.body.size() > maximumBody)
        return ApiAnswer::message(
            413, QStringLiteral("Die Anfrage ist zu groß (höchstens %1 Bytes).").arg(maximumBody));
    if (auto refused = _gate.refuse(request))
        return *refused;

    const QString &path = request.path;
    const bool get = request.method == QLatin1String("GET");
    const bool post = request.method == QLatin1String("POST");
    // Ping and login are handled before the token check, because both work without a token.
    if (path == pingPath)
        return get ? _ping() : ApiAnswer::message(405, QStringLiteral("Nur GET ist erlaubt."));
    if (path == loginPath)
        return post ? _login.login(request)
                    : ApiAnswer::message(405, QStringLiteral("Nur POST ist erlaubt."));
    // An unknown path gets 404 before the method is checked. A GET on the RPC path, or a POST on a
    // REST path, gets 405.
    if (path != rpcPath && !_rest.knows(path))
        return ApiAnswer::message(404, QStringLiteral("Unbekannter Pfad %1.").arg(path));
    if ((path == rpcPath && !post) || (path != rpcPath && !get))
        return ApiAnswer::message(
            405, QStringLiteral("Methode %1 ist für %2 nicht erlaubt.").arg(request.method, path));

    const StaffAccount *caller = _login.holder(request);
    if (!caller)
        return ApiAnswer::message(
            401, QStringLiteral("Unauthorized: missing, invalid or expired token."));
    if (path == rpcPath)
        return _rpc.dispatch(request.body, _state, *caller);
    return _rest.get(path, request.query, *caller);
}

SimResponse CompanyBackend::_ping() const
{
    const QDateTime now = _state.now();
    // timezonebias is the UTC offset in hours: 7200 seconds gives 2.0 and 19800 gives 5.5.
    return ApiAnswer::json(200,
        QJsonObject{
            { QStringLiteral("version"), _state.company().version() },
            { QStringLiteral("currentservertime"), now.toString(Qt::ISODate) },
            { QStringLiteral("timezonebias"), now.offsetFromUtc() / 3600.0 },
            { QStringLiteral("servername"), _state.company().name() },
        });
}
