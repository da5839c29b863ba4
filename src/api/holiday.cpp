/*
 * Holds a holiday's name and half-day flag; label appends the German half-holiday note.
 */
#include "api/holiday.h"

Holiday::Holiday(QString name, bool half)
    : _name(std::move(name))
    , _half(half)
{ }

QString Holiday::label() const
{
    if (_half)
        return _name + QStringLiteral(" (halber Feiertag)");
    return _name;
}
