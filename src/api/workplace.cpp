/*
 * Builds one Workplace from its server JSON object through the ServerValues converters.
 */
#include "api/workplace.h"

#include "api/server_values.h"

Workplace Workplace::fromJson(const QJsonObject &json)
{
    Workplace workplace;
    workplace._workplaceNr = ServerValues::text(json.value(QLatin1String("workplace_nr")));
    workplace._workplaceName = ServerValues::text(json.value(QLatin1String("workplacename")));
    // Only the integer 1 marks a workplace active; any other result of toInt counts as inactive.
    workplace._active = ServerValues::toInt(json.value(QLatin1String("active"))) == 1;
    return workplace;
}
