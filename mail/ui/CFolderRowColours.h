// The skin colours a folder-tree row names ("TagBack", "DialogText"...).
#pragma once
#include "foundation/FtwColors.h"

#include <QString>

class TSkin;

// The named colour of the skin; fallback for an empty or unknown name.
TColor SkinColourByName(const TSkin& skin, const QString& name, TColor fallback);
