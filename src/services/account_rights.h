#pragma once

#include "api/rights_report.h"

#include <QCoroTask>

class QvApiClient;

/// The rights the server grants the terminal's service account, for the rights report of
/// the self-test and the settings page.
///
/// The request goes through the client with the service account and throws QvException on
/// failure. The object keeps no state between calls; it and its client must outlive the
/// operations started on them.
class AccountRights
{
public:
    explicit AccountRights(QvApiClient &client);

    /// `/api/userrights`: the granted right numbers of either member name (`right_nr`,
    /// `rightnr`); an answer of unexpected form grants nothing.
    QCoro::Task<RightsReport> accountRights();

private:
    QvApiClient &_client;
};
