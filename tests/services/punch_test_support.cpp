/*
 * Builds the scripted pieces that punch tests hand to SimHttpServer: a login answer whose token
 * carries the service account's user number, JSON-RPC success and error bodies, and the demo
 * company with a known service password. demoCompany reads its data through demoCompanyJson, so
 * both agree on that password. The RPC helpers share one envelope shape, always with id 1.
 */
#include "punch_test_support.h"

#include "company/password_hash.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace PunchTestSupport {

QString serviceUserNr()
{
    return QStringLiteral("{5C2A1E40-0000-4000-8000-00000000AB12}");
}

QString servicePassword()
{
    return QStringLiteral("test-dienstkonto");
}

void scriptLogin(SimHttpServer &server, int times)
{
    const QJsonObject claims{ { QStringLiteral("qvuser_nr"), serviceUserNr() } };
    // The claims become the token's middle part: compact JSON in URL-safe Base64 without padding.
    // The first and last parts are fixed text.
    const QByteArray payload
        = QJsonDocument(claims)
              .toJson(QJsonDocument::Compact)
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray token = "eyJhbGciOiJIUzI1NiJ9." + payload + ".sig";
    server.script(QStringLiteral("/api/login"),
        SimScript::answer(200, QByteArray(R"({"token":")") + token + "\"}").only(times));
}

std::optional<QJsonObject> demoCompanyJson(QString *error)
{
    QFile file(QStringLiteral(QV_DEMO_COMPANY));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // QJsonObject and QJsonArray hand out copies. The changed account must be put back with
    // replace() and the array with insert(), or root stays unchanged.
    QJsonArray accounts = root.value(QLatin1String("accounts")).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QJsonObject account = accounts.at(i).toObject();
        if (account.value(QLatin1String("loginname")).toString() == QLatin1String("terminal")) {
            // Every account whose loginname is terminal gets a hash made from servicePassword().
            // Other accounts keep theirs.
            account.insert(QStringLiteral("passwordHash"), PasswordHash::create(servicePassword()));
            accounts.replace(i, account);
        }
    }
    root.insert(QStringLiteral("accounts"), accounts);
    return root;
}

std::unique_ptr<CompanyBackend> demoCompany(Clock clock, QString *error)
{
    const std::optional<QJsonObject> root = demoCompanyJson(error);
    if (!root) {
        return nullptr;
    }
    return CompanyBackend::fromJson(*root, std::move(clock), error);
}

QByteArray rpcResult(const QJsonValue &result)
{
    const QJsonObject envelope{ { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("result"), result }, { QStringLiteral("id"), 1 } };
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

QByteArray rpcError(const QString &message)
{
    // The error code is the same for every call; only the message varies.
    const QJsonObject error{ { QStringLiteral("code"), -32000 },
        { QStringLiteral("message"), message } };
    const QJsonObject envelope{ { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("error"), error }, { QStringLiteral("id"), 1 } };
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

void answer(SimHttpServer &server, const QString &method, const QJsonValue &result)
{
    // There is no only() limit here, so the method keeps giving the same result on every call.
    server.script(method, SimScript::answer(200, rpcResult(result)));
}

QJsonObject paramsOf(const SimRequest &request)
{
    // A body that is not a JSON object, or one without params, yields an empty object.
    return QJsonDocument::fromJson(request.body).object().value(QLatin1String("params")).toObject();
}

} // namespace PunchTestSupport
