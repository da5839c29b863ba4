#pragma once

#include <QString>

/// One right the terminal's service account needs on the server.
class Userright
{
public:
    Userright(QString guid, QString key, QString description, bool reported)
        : _guid(std::move(guid))
        , _key(std::move(key))
        , _description(std::move(description))
        , _reported(reported)
    { }

    /// The server's right number, in braces and upper case.
    const QString &guid() const { return _guid; }
    /// The server's internal name, beginning with "R_".
    const QString &key() const { return _key; }
    /// What the terminal uses the right for, in German.
    const QString &description() const { return _description; }
    /// The server lists this right in `/api/userrights`, so the terminal can check it.
    bool reported() const { return _reported; }

    bool operator==(const Userright &other) const = default;

private:
    QString _guid;
    QString _key;
    QString _description;
    bool _reported;
};
