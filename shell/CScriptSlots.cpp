/*
 * Lays out the ten script buttons from the settings in memory and turns a slot back into something
 * to run. ScriptSlotOfTag maps a control's tag to the digit that SlotAction then puts into the key
 * name.
 */
#include "shell/CScriptSlots.h"

#include "shell/CSettingsSections.h"

#include "foundation/CIniFile32.h"
#include "foundation/FListFillers.h"

namespace {
const int kHintLength = 60;
const int kCaptionLength = 11;
} // namespace

int ScriptSlotOfTag(int tag)
{
    if (tag < 26 || tag > 35)
        return -1;
    return tag == 35 ? 0 : tag - 25;
}

QString CutWithEllipsis(const QString& text, int max)
{
    // The dots count towards max: with max 11, a 12-character text keeps 8 characters plus the
    // three dots.
    return text.size() > max ? text.left(max - 3) + QStringLiteral("...") : text;
}

std::array<TScriptSlot, kScriptSlots> ScriptSlots(const TScriptsSettings& scripts)
{
    std::array<TScriptSlot, kScriptSlots> slots;
    for (int i = 0; i < kScriptSlots; ++i) {
        TScriptSlot& slot = slots[size_t(i)];
        // Position 9 gives 10 % 10 = 0; the settings arrays are indexed by this digit, not by
        // position.
        slot.Digit = (i + 1) % 10;
        slot.Tag = 26 + i;
        slot.Hint = QString::number(slot.Digit);
        slot.Shown = !scripts.ButtonScript[size_t(slot.Digit)].trimmed().isEmpty();
        if (slot.Shown)
            slot.Hint = CutWithEllipsis(scripts.ButtonDesc[size_t(slot.Digit)].trimmed(), kHintLength);
        slot.Caption = CutWithEllipsis(slot.Hint, kCaptionLength);
    }
    return slots;
}

QStringList ScriptMenuNames(const QString& scriptsFolder)
{
    QStringList names;
    FillScriptNames(names, scriptsFolder);
    names.sort(Qt::CaseInsensitive);
    return names;
}

TSlotAction SlotAction(const QString& settingsFile, int slot)
{
    // Read at each run: the set-up dialog writes the file, not the settings.
    TIniFile32 ini(settingsFile);
    const QString value = ini.ReadString(QStringLiteral("Scripts"), QStringLiteral("Button%1Script").arg(slot), {})
                              .trimmed();
    TSlotAction action;
    // The slash may stand anywhere: "/a/b" becomes "a/b", while "a/b" is kept whole.
    if (value.contains(u'/'))
        action.InternalCommand = value.startsWith(u'/') ? value.mid(1) : value;
    else
        action.Script = value;
    return action;
}
