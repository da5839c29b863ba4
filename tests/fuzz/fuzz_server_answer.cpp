// Feeds a completed HTTP answer to the client's reading of it. The first two bytes are the
// status, the third picks the exchange (JSON-RPC, GET, service login, an employee's password
// check), the rest is the body. Every answer must give a value or a QvException of the
// exchange's kind with a sentence for the user; nothing else may escape.
#include "api/json_body.h"
#include "api/password_check.h"
#include "api/qv_exception.h"
#include "api/server_answer.h"
#include "api/service_login.h"
#include "fuzz_require.h"

#include <cstddef>
#include <cstdint>

namespace {

enum class Exchange { rpc, get, serviceLogin, passwordCheck, count };

void checkFailure(const QvException &failure, QvErrorKind kind)
{
    fuzzRequire(failure.kind() == kind, "the failure has the exchange's kind");
    fuzzRequire(!failure.message().trimmed().isEmpty(), "the failure has a sentence for the user");
    (void)failure.what();
}

void readRpc(const HttpAnswer &answer)
{
    try {
        (void)ServerAnswer::rpcResult(QStringLiteral("WTGetUserStatus"), answer);
        fuzzRequire(answer.status == 200, "only status 200 gives an RPC result");
    } catch (const QvException &failure) {
        checkFailure(failure, QvErrorKind::server);
    }
}

void readGet(const HttpAnswer &answer)
{
    try {
        (void)ServerAnswer::getResult(QStringLiteral("/api/worktimetotals"), answer);
        fuzzRequire(answer.status == 200, "only status 200 gives a GET result");
    } catch (const QvException &failure) {
        fuzzRequire(answer.status != 200, "status 200 is never a GET failure");
        checkFailure(failure, QvErrorKind::server);
    }
}

void readServiceLogin(const HttpAnswer &answer)
{
    try {
        const ServiceLogin login = ServiceLogin::fromAnswer(answer);
        fuzzRequire(answer.status == 200, "only status 200 logs in");
        fuzzRequire(!login.token().isEmpty(), "a login has a token");
        fuzzRequire(!login.expiry() || login.expiry()->isValid(), "a token expiry is a time");
    } catch (const QvException &failure) {
        checkFailure(failure, QvErrorKind::authentication);
    }
}

void readPasswordCheck(const HttpAnswer &answer)
{
    const PasswordCheck check = PasswordCheck::fromAnswer(answer);
    fuzzRequire(check.ok() == (answer.status == 200), "only status 200 accepts the password");
    fuzzRequire(check.ok() == check.message().isEmpty(), "a refusal has a sentence");
    fuzzRequire(!check.triesLeft() || *check.triesLeft() >= 0, "tries left are not negative");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    HttpAnswer answer;
    answer.status = (data[0] << 8 | data[1]) % 1000;
    answer.body
        = QByteArray(reinterpret_cast<const char *>(data + 3), static_cast<qsizetype>(size - 3));
    (void)JsonBody::serverMessage(answer.body);
    switch (static_cast<Exchange>(data[2] % static_cast<int>(Exchange::count))) {
    case Exchange::rpc:
        readRpc(answer);
        break;
    case Exchange::get:
        readGet(answer);
        break;
    case Exchange::serviceLogin:
        readServiceLogin(answer);
        break;
    case Exchange::passwordCheck:
    case Exchange::count:
        readPasswordCheck(answer);
        break;
    }
    return 0;
}
