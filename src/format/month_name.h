#pragma once

#include <QString>

/// The German name of the month 1 to 12; below 1 counts as January, above 12 as December.
QString monthName(int month);
