/*
 * Maps a trigger to its stored kind code, by fixed cases for the first five and by enum position
 * for the compose triggers.
 */
#include "shell/IEvents.h"

int EventKindCode(TEventTrigger trigger)
{
    const int kind = int(trigger);
    switch (trigger) {
    case TEventTrigger::OnTime:
        return 10;
    case TEventTrigger::OnStart:
        return 20;
    case TEventTrigger::OnQuit:
        return 25;
    case TEventTrigger::OnAdd:
        return 101;
    case TEventTrigger::OnDisplay:
        return 121;
    // Relies on the enum's order: OnReplyAll (7) gives 131 + 7 - 5 = 133, OnForwardEdit (14) gives
    // 141 + 14 - 11 = 144.
    default:
        // The compose kinds: 131 to 136 before formatting, 141 to 146 after.
        return kind <= int(TEventTrigger::OnBounce) ? 131 + kind - int(TEventTrigger::OnCompose)
                                                    : 141 + kind - int(TEventTrigger::OnComposeEdit);
    }
}
