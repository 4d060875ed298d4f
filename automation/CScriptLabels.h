// The label lines of a run by section and text, the first of each: line
// numbers in one open-addressed table, the texts read from the lines
// themselves (a long script holds a few bytes a label, no string each).
#pragma once
#include "automation/CScriptLines.h"

#include <vector>

class TScriptLabels {
public:
    // Label lines are trimmed lines beginning with ":"; each is given with
    // the first line of its section, in line order.
    struct TLabel {
        int Line;
        int Top;
    };
    void Build(const TScriptLines& lines, const std::vector<TLabel>& labels);
    void Clear();
    // The line of ":" + name (trimmed, ASCII case ignored) in section top; -1 when none.
    int Find(const TScriptLines& lines, int top, QByteArrayView name) const;

private:
    static constexpr TLabel kEmpty = {-1, 0};
    // The slot where name of section top is, or the empty slot where it would go.
    size_t SlotOf(const TScriptLines& lines, int top, QByteArrayView name) const;
    // A power of two in size, at most half full.
    std::vector<TLabel> FSlots;
};
