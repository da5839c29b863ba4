/*
 * Dispatches JSON-RPC 2.0 requests to a table of registered methods. add stops the program when a
 * method names a right the catalogue lacks. dispatch parses the body, checks the envelope and
 * finds the method, then validates the parameters against the method's declared list. After that
 * it checks rights and runs the handler inside an RpcContext. Faults in the envelope answer HTTP
 * 400, while an unknown method, bad parameters, missing rights and refusals answer HTTP 200 with a
 * JSON-RPC error object.
 */
#include "company/rpc_dispatcher.h"

#include "company/company_ids.h"
#include "company/refusal.h"
#include "company/rights_catalogue.h"
#include "company/rpc_context.h"
#include "company/rpc_error.h"
#include "company/staff_account.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Builds the envelope around the "result" or "error" member named by member, and echoes the
// request id.
SimResponse answer(int status, const QJsonValue &id, const char *member, const QJsonValue &value)
{
    QJsonObject envelope{ { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QLatin1String(member), value }, { QStringLiteral("id"), id } };
    return SimResponse::json(status, QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

SimResponse failure(int status, const QJsonValue &id, const RpcError &error)
{
    return answer(status, id, "error",
        QJsonObject{
            { QStringLiteral("code"), error.code }, { QStringLiteral("message"), error.message } });
}

QString typeName(RpcParam::Type type)
{
    switch (type) {
    case RpcParam::Type::text:
        return QStringLiteral("a string");
    case RpcParam::Type::guid:
        return QStringLiteral("a GUID string");
    case RpcParam::Type::optionalGuid:
        return QStringLiteral("a GUID string or \"\"");
    case RpcParam::Type::integer:
        return QStringLiteral("an integer");
    case RpcParam::Type::boolean:
        return QStringLiteral("a boolean");
    case RpcParam::Type::object:
        return QStringLiteral("an object");
    }
    return {};
}

bool fits(const QJsonValue &value, RpcParam::Type type)
{
    switch (type) {
    case RpcParam::Type::text:
    case RpcParam::Type::guid:
    case RpcParam::Type::optionalGuid:
        return value.isString();
    case RpcParam::Type::integer: {
        // Only finite whole doubles with a magnitude below 2^53 pass, so 3 fits but 3.5 and 1e20
        // do not. This keeps the later qint64 cast in RpcContext::integer exact.
        const double number = value.toDouble();
        return value.isDouble() && std::isfinite(number) && std::floor(number) == number
            && std::fabs(number) < 9007199254740992.0;
    }
    case RpcParam::Type::boolean:
        return value.isBool();
    case RpcParam::Type::object:
        return value.isObject();
    }
    return false;
}

void validate(const RpcMethod &method, const QJsonObject &params)
{
    // The first pass rejects any member the method does not declare. An unknown member is
    // therefore reported even when a declared one is also missing.
    for (auto member = params.constBegin(); member != params.constEnd(); ++member) {
        const bool known = std::any_of(method.params.cbegin(), method.params.cend(),
            [&](const RpcParam &param) { return param.name == member.key(); });
        if (!known)
            throw RpcError{ RpcError::invalidParams,
                QStringLiteral("Cannot map all parameters of %1: unknown parameter \"%2\".")
                    .arg(method.name, member.key()) };
    }
    for (const RpcParam &param : method.params) {
        // Every declared parameter must be present. optionalGuid only allows the value "", not the
        // member's absence.
        if (!params.contains(param.name))
            throw RpcError{ RpcError::invalidParams,
                QStringLiteral("Cannot map all parameters of %1: parameter \"%2\" is missing.")
                    .arg(method.name, param.name) };
        const QJsonValue value = params.value(param.name);
        if (!fits(value, param.type))
            throw RpcError{ RpcError::invalidParams,
                QStringLiteral("Parameter \"%1\" of %2 must be %3.")
                    .arg(param.name, method.name, typeName(param.type)) };
        const QString text = value.toString();
        // An optionalGuid of "" skips the GUID check, while "abc" fails it, as does "abc" for a
        // plain guid.
        const bool guidRequired = param.type == RpcParam::Type::guid
            || (param.type == RpcParam::Type::optionalGuid && !text.isEmpty());
        if (guidRequired && !CompanyIds::isGuid(text))
            throw RpcError{ RpcError::invalidParams,
                QStringLiteral("Ungültige Kennung \"%1\" für %2.").arg(text, param.name) };
    }
}

} // namespace

void RpcDispatcher::add(RpcMethod method)
{
    // An empty key means the method needs no such right. An unknown key aborts at registration
    // time rather than surfacing on the first call.
    for (const QString &key : { method.right, method.otherRight }) {
        if (!key.isEmpty() && !RightsCatalogue::byKey(key))
            qFatal("RPC-Methode %s verlangt das unbekannte Recht %s", qPrintable(method.name),
                qPrintable(key));
    }
    // The name is copied before the method is moved into the hash. Adding the same name twice
    // replaces the earlier method.
    const QString name = method.name;
    _methods.insert(name, std::move(method));
}

QStringList RpcDispatcher::methods() const
{
    // Names are sorted so the listing does not depend on hash order.
    QStringList names = _methods.keys();
    names.sort();
    return names;
}

SimResponse RpcDispatcher::dispatch(
    const QByteArray &body, CompanyState &state, const StaffAccount &caller) const
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Before the body parses, no id can be known, so the answer carries a null id.
    if (parseError.error != QJsonParseError::NoError)
        return failure(400, QJsonValue::Null,
            { RpcError::parseError,
                QStringLiteral("Parse error: %1 at offset %2.")
                    .arg(parseError.errorString())
                    .arg(parseError.offset) });
    if (!document.isObject())
        return failure(400, QJsonValue::Null,
            { RpcError::invalidRequest,
                QStringLiteral("Invalid Request: one JSON object expected.") });

    const QJsonObject envelope = document.object();
    const QJsonValue id = envelope.value(QLatin1String("id"));
    // The id must be a number or a string. A missing or null id is rejected, so notifications are
    // not accepted.
    if (!id.isDouble() && !id.isString())
        return failure(400, QJsonValue::Null,
            { RpcError::invalidRequest, QStringLiteral("Invalid Request: \"id\" is missing.") });
    if (envelope.value(QLatin1String("jsonrpc")).toString() != QLatin1String("2.0"))
        return failure(400, id,
            { RpcError::invalidRequest,
                QStringLiteral("Invalid Request: \"jsonrpc\" must be \"2.0\".") });
    const QJsonValue name = envelope.value(QLatin1String("method"));
    if (!name.isString())
        return failure(400, id,
            { RpcError::invalidRequest,
                QStringLiteral("Invalid Request: \"method\" is missing.") });

    const auto found = _methods.constFind(name.toString());
    // An unknown method is a JSON-RPC error inside an HTTP 200, unlike the envelope faults above.
    if (found == _methods.constEnd())
        return failure(200, id,
            { RpcError::methodNotFound,
                QStringLiteral(
                    "Method %1 not found. The method does not exist or is not available.")
                    .arg(name.toString()) });
    const RpcMethod &method = *found;
    const QJsonValue params = envelope.value(QLatin1String("params"));
    // Absent params count as an empty object, so a method with declared parameters reports the
    // first one as missing.
    if (!params.isObject() && !params.isUndefined())
        return failure(200, id,
            { RpcError::invalidParams,
                QStringLiteral("Parameters of %1 must be an object.").arg(method.name) });

    try {
        // The order matters: types are validated before the context reads values, then the
        // method's right is checked, then the right for another employee, and only then does the
        // handler run.
        validate(method, params.toObject());
        RpcContext context(state, caller, params.toObject());
        if (!method.right.isEmpty())
            context.requireRight(method.right);
        // userParam names the parameter that carries the employee id. Its text decides whether
        // otherRight is also required.
        if (!method.userParam.isEmpty())
            context.requireFor(context.text(method.userParam), method.otherRight);
        return answer(200, id, "result", method.handler(context));
    } catch (const RpcError &error) {
        return failure(200, id, error);
    } catch (const Refusal &refusal) {
        // A Refusal thrown by the books becomes a JSON-RPC error with the refused code and the
        // German message.
        return failure(200, id, { RpcError::refused, refusal.message });
    }
}
