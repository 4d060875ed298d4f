// Entries of the skin's colour table by number, as the panes' skinning names them.
#pragma once
#include "shell/CSkin.h"

inline TColor SkinTableColour(const TSkin& skin, int entry)
{
    return skin.TextColour(entry - 42);
}
