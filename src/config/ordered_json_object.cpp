/*
 * Keeps members in a vector in insertion order and writes them itself, key by key, using Qt's
 * encoder only for single keys and values. Nested ordered objects are held as shared const copies
 * and written recursively, so their own order survives. toJsonObject converts the whole tree into
 * Qt's sorted objects.
 */
#include "config/ordered_json_object.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

/// QJsonDocument only writes arrays and objects; a one-element array carries the value
/// through Qt's own encoder (escaping, number format) and the brackets come off again.
QByteArray encodeValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{ value }).toJson(QJsonDocument::Compact);
    // Drops the first and last byte, the brackets of the compact array; for example, "[1.5]" gives
    // "1.5".
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

OrderedJsonObject::OrderedJsonObject(std::initializer_list<Member> members)
{
    for (const Member &member : members)
        insert(member.first, member.second);
}

// Searches linearly by key; a missing key is appended with an empty value, so callers set its
// value in place.
OrderedJsonObject::Entry &OrderedJsonObject::_entry(const QString &key)
{
    for (Entry &entry : _entries) {
        if (entry.key == key)
            return entry;
    }
    _entries.push_back(Entry{ key, QJsonValue(), nullptr });
    return _entries.back();
}

void OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    Entry &entry = _entry(key);
    entry.value = value;
    // Clearing the nested object keeps an entry from holding both forms, since the object takes
    // precedence when writing.
    entry.object.reset();
}

void OrderedJsonObject::insert(const QString &key, const OrderedJsonObject &object)
{
    Entry &entry = _entry(key);
    entry.value = QJsonValue();
    entry.object = std::make_shared<const OrderedJsonObject>(object);
}

QJsonObject OrderedJsonObject::toJsonObject() const
{
    QJsonObject json;
    for (const Entry &entry : _entries)
        json.insert(
            entry.key, entry.object ? QJsonValue(entry.object->toJsonObject()) : entry.value);
    return json;
}

QByteArray OrderedJsonObject::toCompactText() const
{
    QByteArray out;
    _write(out, 0, 0);
    return out;
}

QByteArray OrderedJsonObject::toIndentedText(int indentWidth) const
{
    QByteArray out;
    // The width is at least 1, so the indented form never turns into the compact one, which is
    // chosen by width 0.
    _write(out, qMax(indentWidth, 1), 0);
    return out;
}

void OrderedJsonObject::_write(QByteArray &out, int indentWidth, int depth) const
{
    const bool indented = indentWidth > 0;
    if (_entries.empty()) {
        out += "{}";
        return;
    }
    // With width 2, members at depth 0 get 2 spaces and the closing brace none; at depth 1 they
    // get 4 and the brace 2.
    const QByteArray inner(indentWidth * (depth + 1), ' ');
    out += '{';
    bool first = true;
    for (const Entry &entry : _entries) {
        if (!first)
            out += ',';
        first = false;
        if (indented) {
            out += '\n';
            out += inner;
        }
        out += encodeValue(entry.key);
        out += indented ? ": " : ":";
        if (entry.object)
            entry.object->_write(out, indentWidth, depth + 1);
        else
            out += encodeValue(entry.value);
    }
    if (indented) {
        out += '\n';
        out += QByteArray(indentWidth * depth, ' ');
    }
    out += '}';
}
