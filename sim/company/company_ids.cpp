/*
 * Helpers for GUID strings in upper-case braced form. stable() derives a name-based version 5 UUID
 * from a fixed namespace, so one seed always gives the same id. fresh() gives a random one. key()
 * and same() make ids match regardless of case.
 */
#include "company/company_ids.h"

#include <QRegularExpression>
#include <QUuid>

namespace CompanyIds {

namespace {

const QUuid &nameSpace()
{
    static const QUuid ns(QStringLiteral("{6f1c2a4e-93b5-4d0e-8a77-5c2e9d41b3f0}"));
    return ns;
}

QString braced(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithBraces).toUpper();
}

} // namespace

QString emptyGuid()
{
    return QStringLiteral("{11111111-1111-1111-1111-111111111111}");
}

bool isEmpty(const QString &guid)
{
    // Both an empty string and the GUID from emptyGuid(), in any case, count as empty.
    return guid.isEmpty() || guid.compare(emptyGuid(), Qt::CaseInsensitive) == 0;
}

bool isGuid(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                       "[0-9A-Fa-f]{12}\\}$"));
    return pattern.match(text).hasMatch();
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString stable(const QString &seed)
{
    return braced(QUuid::createUuidV5(nameSpace(), seed));
}

QString fresh()
{
    return braced(QUuid::createUuid());
}

QString key(const QString &guid)
{
    return guid.toUpper();
}

} // namespace CompanyIds
