#pragma once

#include "http/sim_exchange.h"

#include <QByteArray>
#include <QSet>

#include <optional>

class Company;

/// The optional guard in front of the whole interface: Basic credentials in `Authorization`
/// and a key in `apikey`, each switched on by the data file.
class InterfaceGate
{
public:
    explicit InterfaceGate(const Company &company);

    /// The 401 answer for a request that lacks what the company demands; none to let it in.
    std::optional<SimResponse> refuse(const SimRequest &request) const;

private:
    bool _verified(const QString &hash, const QByteArray &presented) const;

    const Company &_company;
    // Digests of credentials already verified: the key derivation is slow on purpose and
    // every request carries them.
    mutable QSet<QByteArray> _accepted;
};
