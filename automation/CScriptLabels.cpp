/*
 * Finds label lines by section and name through a hash table with linear probing. Build sizes and
 * fills the table, and Find follows the same probe path; both compare against the text of the
 * lines, so Find needs the lines Build was given, with their numbers unchanged.
 */
#include "automation/CScriptLabels.h"

#include "automation/CScriptText.h"
#include "foundation/CAsciiWords.h"

#include <bit>

using namespace ScriptText;

namespace {

// The name of a label line: its trimmed text after the ":".
QByteArrayView NameOf(const TScriptLines& lines, int line)
{
    // Needs a line that is not blank, since sliced(1) requires a character to drop.
    return TrimmedView(lines.View(line)).sliced(1);
}

size_t HashOf(int top, QByteArrayView name)
{
    // FNV-1a over the section and the lowered name.
    size_t hash = 14695981039346656037ULL ^ size_t(unsigned(top));
    for (const char c : name)
        hash = (hash ^ uchar(LowerAscii(c))) * 1099511628211ULL;
    return hash;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

} // namespace

void TScriptLabels::Build(const TScriptLines& lines, const std::vector<TLabel>& labels)
{
    // Three labels give bit_ceil(8), 8 slots; none give 2. An empty slot therefore remains, which
    // is what ends a failed probe.
    FSlots.assign(std::bit_ceil(labels.size() * 2 + 2), kEmpty);
    for (const TLabel& label : labels) {
        TLabel& slot = FSlots[SlotOf(lines, label.Top, NameOf(lines, label.Line))];
        if (slot.Line == kEmpty.Line)
            slot = label;
    }
}

void TScriptLabels::Clear()
{
    FSlots = {};
}

int TScriptLabels::Find(const TScriptLines& lines, int top, QByteArrayView name) const
{
    // An empty slot holds line -1, so a miss needs no test of its own.
    return FSlots.empty() ? -1 : FSlots[SlotOf(lines, top, name)].Line;
}

size_t TScriptLabels::SlotOf(const TScriptLines& lines, int top, QByteArrayView name) const
{
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = HashOf(top, name) & mask;; slot = (slot + 1) & mask) {
        const TLabel& label = FSlots[slot];
        if (label.Line == kEmpty.Line || (label.Top == top && SameName(NameOf(lines, label.Line), name)))
            return slot;
    }
}
