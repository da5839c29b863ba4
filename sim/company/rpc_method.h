#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

class RpcContext;

/// One named parameter of a method and the JSON type it must have.
struct RpcParam
{
    enum class Type {
        text,
        guid, // a braced GUID text
        optionalGuid, // a braced GUID text or ""
        integer,
        boolean,
        object,
    };

    QString name;
    Type type;
};

/// One entry of the method table: the parameters (all required, no others allowed), the
/// right every call needs, and the right needed in addition when the parameter `userParam`
/// names an employee other than the caller.
struct RpcMethod
{
    QString name;
    QList<RpcParam> params;
    QString right;
    QString otherRight;
    QString userParam;
    std::function<QJsonValue(RpcContext &)> handler;
};
