/*
 * Keeps a list of lines in which the duplicate rule applies only while the list is sorted, where
 * one binary search finds both the place and an equal line.
 */
#include "shell/CIStrings.h"

#include <algorithm>

bool TIStrings::SetStrings(const QStringList& lines)
{
    const QStringList old = FStrings;
    FStrings.clear();
    for (const QString& line : lines)
        if (!Add(line)) {
            FStrings = old;
            return false;
        }
    return true;
}

bool TIStrings::Add(const QString& line)
{
    if (!FSorted) {
        FStrings << line;
        return true;
    }
    const auto at = std::lower_bound(FStrings.begin(), FStrings.end(), line);
    // Ignore drops the line but returns true, so SetStrings carries on; Error returns false and
    // makes SetStrings restore the old list.
    if (at != FStrings.end() && *at == line && FDuplicates != TDuplicates::Accept)
        return FDuplicates == TDuplicates::Ignore;
    FStrings.insert(at, line);
    return true;
}

void TIStrings::SetSorted(bool sorted)
{
    FSorted = sorted;
    if (sorted)
        std::sort(FStrings.begin(), FStrings.end());
}
