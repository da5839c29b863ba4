#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <chrono>

/// One HTTP request as the stand-in server received it: what tests inspect and what a
/// backend answers.
struct SimRequest
{
    QString method; // "GET", "POST", ...
    QString path; // "/api/jsonrpc"
    QUrlQuery query; // decoded query parameters
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they arrived
    QByteArray body;

    /// First header of that name, compared without regard to case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    /// The JSON-RPC method of a POST to /api/jsonrpc, or "" for any other request.
    QString rpcMethod() const;
};

/// The answer the server gives to one request.
struct SimResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    std::chrono::milliseconds delay{ 0 }; // answer only after this long
    bool drop = false; // close the connection without an answer

    static SimResponse json(int status, const QByteArray &body);
};
