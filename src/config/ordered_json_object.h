#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/// A JSON object that keeps its keys in the order they were inserted when written as text.
///
/// QJsonObject sorts its keys alphabetically, both in memory and in QJsonDocument's output.
/// The stored settings and the export file have a fixed key order, and the stored text is
/// compared as a whole; the server binds RPC parameters in the order it lists them. Both
/// are written through this class instead.
class OrderedJsonObject
{
public:
    using Member = std::pair<QString, QJsonValue>;

    OrderedJsonObject() = default;
    /// The members in the order given; a repeated key keeps its first place and the last value.
    OrderedJsonObject(std::initializer_list<Member> members);

    /// Appends `key`; a key that is already present keeps its place and gets the new value.
    void insert(const QString &key, const QJsonValue &value);
    /// Nests another ordered object, which keeps its own key order in the text forms.
    void insert(const QString &key, const OrderedJsonObject &object);

    bool isEmpty() const { return _entries.empty(); }

    /// The same content as a QJsonObject (whose keys are then sorted).
    QJsonObject toJsonObject() const;
    /// The text without any white space.
    QByteArray toCompactText() const;
    /// The text with one key per line and `indentWidth` spaces per level, "key": value,
    /// without a final line break. Values given as QJsonValue are written compactly.
    QByteArray toIndentedText(int indentWidth) const;

private:
    struct Entry
    {
        QString key;
        QJsonValue value;
        /// Set instead of `value` when the entry is a nested ordered object.
        std::shared_ptr<const OrderedJsonObject> object;
    };

    Entry &_entry(const QString &key);
    void _write(QByteArray &out, int indentWidth, int depth) const;

    std::vector<Entry> _entries;
};
