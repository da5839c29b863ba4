#pragma once

#include <QString>

/// A JSON-RPC error raised while handling a call, with its code.
struct RpcError
{
    static constexpr int parseError = -32700;
    static constexpr int invalidRequest = -32600;
    static constexpr int methodNotFound = -32601;
    static constexpr int invalidParams = -32602;
    static constexpr int refused = -32000;
    static constexpr int missingRight = -32001;

    int code = refused;
    QString message;
};
