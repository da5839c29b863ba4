/*
 * Orders and pages lists of answer rows. sort() compares one member through rank() and less(), and
 * take() copies a window of rows into a QJsonArray.
 */
#include "company/json_rows.h"

#include <algorithm>

namespace {

// Kinds order as follows: null or missing first, then booleans, then numbers, then everything
// else. Texts, arrays and objects all share the last rank.
int rank(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isBool())
        return 1;
    if (value.isDouble())
        return 2;
    return 3;
}

bool less(const QJsonValue &a, const QJsonValue &b)
{
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb;
    switch (ra) {
    case 1:
        return !a.toBool() && b.toBool();
    case 2:
        return a.toDouble() < b.toDouble();
    case 3:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    default:
        return false;
    }
}

} // namespace

void JsonRows::sort(QList<QJsonObject> &rows, const QString &field, bool descending)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        // Descending swaps the arguments instead of negating the result. Equal values therefore
        // keep their original order in both directions, and nulls end up last.
        return descending ? less(b.value(field), a.value(field))
                          : less(a.value(field), b.value(field));
    });
}

QJsonArray JsonRows::take(const QList<QJsonObject> &rows, qsizetype from, qsizetype count)
{
    QJsonArray page;
    // Stops at the end of the list: from 20 with count 10 on 25 rows yields rows 20 to 24.
    for (qsizetype i = from; i < rows.size() && i < from + count; ++i)
        page.append(rows[i]);
    return page;
}
