#pragma once

#include <QString>

/// Kind of a stamp as the server codes it in `stampmode`.
enum class StampMode { work, breakTime, errand, unknown };

/// `unknown` for a code that no mode has.
StampMode stampModeFromCode(int code);
int stampModeCode(StampMode mode);
QString stampModeLabel(StampMode mode);
