/*
 * Looks a colour name up in the skin's name table, ignoring case; the position found there selects
 * the colour.
 */
#include "mail/ui/CFolderRowColours.h"

#include "shell/CSkin.h"

TColor SkinColourByName(const TSkin& skin, const QString& name, TColor fallback)
{
    if (name.isEmpty())
        return fallback;
    const auto& names = TSkin::NamedColourNames();
    for (int i = 0; i < TSkin::kNamedColourCount; ++i)
        if (name.compare(QLatin1String(names[size_t(i)]), Qt::CaseInsensitive) == 0)
            return skin.NamedColour(i);
    return fallback;
}
