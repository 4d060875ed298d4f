/*
 * Tells when an event in memory is due and drops the finished ones.
 */
#include "shell/CPlainEventList.h"

#include <algorithm>
#include <cmath>

bool TPlainEventList::IsDue(int index, TDateTime now)
{
    TPlainEvent& event = Items.at(size_t(index));
    if (event.Fired || now < event.NextTime)
        return false;
    // Missed runs collapse into one: due at 10, repeating every 2, asked at 15, NextTime becomes
    // 16.
    if (event.RepeatDays <= 0)
        event.Fired = true;
    else
        event.NextTime += (std::floor((now - event.NextTime) / event.RepeatDays) + 1) * event.RepeatDays;
    return true;
}

void TPlainEventList::RemoveFired()
{
    std::erase_if(Items, [](const TPlainEvent& e) { return e.Fired; });
}
