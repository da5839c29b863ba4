/*
 * Maps a punch action to its booking confirmation text, to its terminal button and to its queued
 * pending form, with one switch per mapping.
 */
#include "ui/punch_action_texts.h"

QString punchActionBookingText(PunchAction action)
{
    switch (action) {
    case PunchAction::come:
        return QStringLiteral("Kommt gebucht");
    case PunchAction::leave:
        return QStringLiteral("Geht gebucht");
    case PunchAction::pause:
        return QStringLiteral("Pause gebucht");
    }
    // Every enum value returns inside the switch; the return after Q_UNREACHABLE only gives the
    // function a value on every path.
    Q_UNREACHABLE();
    return QString();
}

TerminalButton punchActionButton(PunchAction action)
{
    switch (action) {
    case PunchAction::come:
        return TerminalButton::come;
    case PunchAction::leave:
        return TerminalButton::leave;
    case PunchAction::pause:
        return TerminalButton::pause;
    }
    Q_UNREACHABLE();
    return TerminalButton::come;
}

PendingAction punchActionPending(PunchAction action)
{
    switch (action) {
    case PunchAction::come:
        return PendingAction::come;
    case PunchAction::leave:
        return PendingAction::leave;
    case PunchAction::pause:
        return PendingAction::pause;
    }
    Q_UNREACHABLE();
    return PendingAction::come;
}
