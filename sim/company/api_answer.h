#pragma once

#include "http/sim_exchange.h"

#include <QJsonValue>
#include <QString>

/// JSON answers of the interface.
namespace ApiAnswer {

SimResponse json(int status, const QJsonValue &body);
/// {"message": text}, the form of every refusal outside JSON-RPC.
SimResponse message(int status, const QString &text);

} // namespace ApiAnswer
