#pragma once

#include "http/sim_exchange.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class CompanyState;
struct StaffAccount;

/// The GET resources of the interface. Lists honour `pagesize` and `page`, `sortfield` and
/// `sortdirection`, and narrow to `user_nr` or, without it, to `visibility`.
class RestResources
{
public:
    explicit RestResources(const CompanyState &state);

    bool knows(const QString &path) const;
    SimResponse get(const QString &path, const QUrlQuery &query, const StaffAccount &caller) const;

private:
    using Users = QList<const StaffAccount *>;
    struct Resource
    {
        QString right; // needed for the resource at all; "" for none
        QString seeAll; // needed for rows of others; "" when rows belong to no one
        std::function<QList<QJsonObject>(const Users &users, const StaffAccount &caller)> rows;
    };

    Users _users(
        const QUrlQuery &query, const StaffAccount &caller, const Resource &resource) const;

    const CompanyState &_state;
    QHash<QString, Resource> _resources;
};
