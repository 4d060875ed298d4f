// The ten script slots (1 to 9 and 0): what their buttons and menu items
// show, and the menu of every script of the scripts folder.
#pragma once
#include <QString>
#include <QStringList>
#include <array>

struct TScriptsSettings;

constexpr int kScriptSlots = 10;

// One slot's controls, in the order 1 to 9 then 0.
struct TScriptSlot {
    int Digit = 0;      // 1 ... 9, 0
    int Tag = 0;        // 26 ... 35
    bool Shown = false; // a script is set
    QString Hint;       // the description cut to 60 characters
    QString Caption;    // the large Windows button's caption, cut to 11
};

// The slot of a button or item tag (26 to 34 are 1 to 9, 35 is 0); -1 for another tag.
int ScriptSlotOfTag(int tag);
// A text longer than max becomes its first max - 3 characters and "...".
QString CutWithEllipsis(const QString& text, int max);
// TFrmMain.InitUserButtons over the [Scripts] settings.
std::array<TScriptSlot, kScriptSlots> ScriptSlots(const TScriptsSettings& scripts);
// TFrmMain.InitMenus: the script names of the scripts folder, sorted.
QStringList ScriptMenuNames(const QString& scriptsFolder);
inline constexpr const char* kNoScriptsFound = "No scripts found";

// What a slot's [Scripts] value asks for: an internal command (the value held
// a "/"; the leading one dropped) or a script to run; neither when empty.
struct TSlotAction {
    QString InternalCommand;
    QString Script;
};
TSlotAction SlotAction(const QString& settingsFile, int slot);
