/*
 * Keeps a list of windows sorted by kind and calls each one's stored function with the skin;
 * entries of destroyed windows are cleared at the next Add or Apply.
 */
#include "shell/CSkinnedWindows.h"

#include <algorithm>

void TSkinnedWindows::Add(TSkinnedWindow kind, QObject* window, TApply apply)
{
    DropGone();
    // upper_bound lands behind entries of equal kind, which keeps their order of arrival.
    const auto after = std::upper_bound(FEntries.begin(), FEntries.end(), kind,
                                        [](TSkinnedWindow k, const TEntry& entry) { return k < entry.Kind; });
    FEntries.insert(after, TEntry{kind, window, std::move(apply)});
}

void TSkinnedWindows::Apply(const TSkin& skin)
{
    DropGone();
    // A window may go while another one is re-skinned: walk a copy.
    const QList<TEntry> entries = FEntries;
    for (const TEntry& entry : entries)
        if (entry.Window)
            entry.Apply(skin);
}

void TSkinnedWindows::DropGone()
{
    FEntries.removeIf([](const TEntry& entry) { return entry.Window.isNull(); });
}

TSkinnedWindows& SkinnedWindows()
{
    static TSkinnedWindows windows;
    return windows;
}
