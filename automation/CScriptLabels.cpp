#include "automation/CScriptLabels.h"

#include "automation/CScriptText.h"

#include <bit>

using namespace ScriptText;

namespace {

// The name of a label line: its trimmed text after the ":".
QByteArrayView NameOf(const TScriptLines& lines, int line)
{
    return TrimmedView(lines.View(line)).sliced(1);
}

size_t HashOf(int top, QByteArrayView name)
{
    // FNV-1a over the section and the lowered name.
    size_t hash = 14695981039346656037ULL ^ size_t(unsigned(top));
    for (const char c : name)
        hash = (hash ^ uchar(AsciiLower(c))) * 1099511628211ULL;
    return hash;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

} // namespace

void TScriptLabels::Build(const TScriptLines& lines, std::vector<TLabel> labels)
{
    FLabels.clear();
    FSlots.assign(std::bit_ceil(labels.size() * 2 + 2), kEmpty);
    for (const TLabel& label : labels) {
        const size_t slot = SlotOf(lines, label.Top, NameOf(lines, label.Line));
        if (FSlots[slot] != kEmpty)
            continue;
        FSlots[slot] = int(FLabels.size());
        FLabels.push_back(label);
    }
}

void TScriptLabels::Clear()
{
    FLabels = {};
    FSlots = {};
}

int TScriptLabels::Find(const TScriptLines& lines, int top, QByteArrayView name) const
{
    if (FSlots.empty())
        return -1;
    const int index = FSlots[SlotOf(lines, top, name)];
    return index == kEmpty ? -1 : FLabels[size_t(index)].Line;
}

size_t TScriptLabels::SlotOf(const TScriptLines& lines, int top, QByteArrayView name) const
{
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = HashOf(top, name) & mask;; slot = (slot + 1) & mask) {
        const int index = FSlots[slot];
        if (index == kEmpty)
            return slot;
        const TLabel& label = FLabels[size_t(index)];
        if (label.Top == top && SameName(NameOf(lines, label.Line), name))
            return slot;
    }
}
