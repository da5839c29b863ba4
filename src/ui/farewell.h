#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

/// A friendly closing after "Kommt" or "Geht", optionally led by a small symbol.
class Farewell
{
public:
    Farewell(QString text, QString symbol)
        : _text(std::move(text))
        , _symbol(std::move(symbol))
    { }

    const QString &text() const { return _text; }
    const QString &symbol() const { return _symbol; }

    /// The closings after "Kommt", in their fixed order.
    static const QList<Farewell> &afterCome();
    /// The closings after "Geht", in their fixed order.
    static const QList<Farewell> &afterLeave();

    /// Varies from day to day and between user numbers of different length, but stays the
    /// same for one employee on one day: index (day + month + length of userNr) mod count.
    /// An empty list gives an empty farewell.
    static Farewell pick(const QList<Farewell> &list, const QDateTime &time, const QString &userNr);

    /// "{symbol}  {text}, {name}!" with symbols, else "{text}, {name}!".
    QString greeting(const QString &name, bool withSymbol) const;

private:
    QString _text;
    QString _symbol;
};
