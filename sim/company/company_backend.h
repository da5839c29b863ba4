#pragma once

#include "company/company_state.h"
#include "company/interface_gate.h"
#include "company/login_desk.h"
#include "company/rest_resources.h"
#include "company/rpc_dispatcher.h"
#include "http/sim_backend.h"

#include <memory>

/// The demo company behind the stand-in's HTTP layer: interface guard, login, bearer
/// tokens, the GET resources and JSON-RPC.
class CompanyBackend : public SimBackend
{
public:
    /// Bodies beyond this size are refused before they are parsed.
    static constexpr qsizetype maximumBody = 1024 * 1024;

    /// Reads the company and generates its history relative to the clock's today.
    static std::unique_ptr<CompanyBackend> fromJson(
        const QJsonObject &root, Clock clock, QString *error);
    static std::unique_ptr<CompanyBackend> fromFile(
        const QString &path, Clock clock, QString *error);

    SimResponse handle(const SimRequest &request) override;

    CompanyState &state() { return _state; }
    QStringList methods() const { return _rpc.methods(); }

private:
    CompanyBackend(Company company, Clock clock);
    SimResponse _ping() const;

    CompanyState _state;
    InterfaceGate _gate;
    LoginDesk _login;
    RestResources _rest;
    RpcDispatcher _rpc;
};
