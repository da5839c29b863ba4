#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// The tolerant reading of server members shared by every server record. The server is
/// loose with its types (numbers as texts, texts as numbers, nulls anywhere), so none of
/// these functions fails: what cannot be read gives the neutral value.
namespace ServerValues {

/// The member's text form: a text as is, a number as its shortest decimal text (whole
/// numbers without ".0"), a truth value as "true"/"false". Null, absent, objects and arrays
/// have no text form and give "".
QString text(const QJsonValue &value);
QString trimmedText(const QJsonValue &value);

/// A number truncated towards zero; otherwise the text form as a decimal integer. Anything
/// else, and a number outside the range of int, gives 0.
int toInt(const QJsonValue &value);

/// A number as is; otherwise the text form as a floating number with a decimal point.
/// Anything unparsable, and a value that is not finite, gives 0.
double toDouble(const QJsonValue &value);

/// True only for the JSON value true.
bool isTrue(const QJsonValue &value);

/// A server time as the wall-clock time it names. A trailing "Z" or offset is dropped, not
/// applied: the server writes the terminal's own zone. A date alone gives its midnight.
/// Anything but a non-empty text, and unparsable text, gives none.
std::optional<QDateTime> parseServerDateTime(const QJsonValue &value);

/// The integers of a ";"-separated tag list, in order and with duplicates; pieces that are
/// not integers are skipped.
QList<int> parseWarningTags(const QJsonValue &value);

/// Tags that only inform (holiday work, surcharges, ...) are not critical; all others are.
bool isWarningTagCritical(int tag);

/// The German text of a day-total warning tag, "Hinweis {tag}" for a tag without one.
QString warningTagLabel(int tag);

/// The empty text or the server's all-ones GUID, which stands where no object is meant.
bool isEmptyGuid(const QString &guid);

/// Server numbers are GUIDs whose letter case varies between answers.
bool sameGuid(const QString &a, const QString &b);

} // namespace ServerValues
