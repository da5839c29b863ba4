#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

/// Sorting and cutting lists of answer rows.
class JsonRows
{
public:
    /// Stable sort by one member: numbers by value, texts by text (dates sort as texts),
    /// null and missing values first.
    static void sort(QList<QJsonObject> &rows, const QString &field, bool descending);
    static QJsonArray take(const QList<QJsonObject> &rows, qsizetype from, qsizetype count);
};
