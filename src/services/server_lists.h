#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

class QvApiClient;

/// What the services that read the server's lists share: the form of a list answer, the
/// page size they ask for and the recognition of the terminal's own account among the rows.
namespace ServerLists {

/// Upper bound of rows the lists ask for.
inline constexpr int maximumRows = 500;

/// The JSON objects of a list answer in server order; nothing for any other answer.
QList<QJsonObject> objectsOf(const QJsonValue &answer);

/// The query of a GET on a list resource: one page of `maximumRows`.
QMap<QString, QString> listQuery();

/// The row's user number is the service account's, as far as the client knows it yet.
bool isServiceAccount(const QvApiClient &client, const QString &userNr);

} // namespace ServerLists
