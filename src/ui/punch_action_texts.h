#pragma once

#include "services/pending_action.h"
#include "services/punch_action.h"
#include "ui/terminal_button.h"

#include <QString>

/// "Kommt gebucht", "Geht gebucht" or "Pause gebucht".
QString punchActionBookingText(PunchAction action);
TerminalButton punchActionButton(PunchAction action);
/// The form in which the booking waits in the queue.
PendingAction punchActionPending(PunchAction action);
