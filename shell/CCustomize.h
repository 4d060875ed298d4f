// The logic of the Customize dialog: the toolbar button lists, the built-in
// colour presets and the skin list, the auto-colouriser, and writing the
// dialog's choices back into the settings.
#pragma once
#include "shell/CPaneLayout.h"
#include "shell/CSkin.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TMainSettings;

// One entry of the toolbar button lists.
struct TToolbarEntry {
    int Number = 0; // 0 a separator
    QString Text;
};

// The "Current toolbar buttons:" and "Available toolbar buttons:" lists.
class TToolbarButtonLists {
public:
    QList<TToolbarEntry> Available;
    QList<TToolbarEntry> Current;

    // InitButtons: every button available, then the order applied.
    void InitButtons(const QString& toolbarOrder);
    // "Add   ->": the selected available entries (indexes) to the end of the
    // current list; a separator is copied and stays available.
    void Add(const QList<int>& selected);
    // "<-   Remove": separators are dropped, other entries go back to the
    // available list.
    void Remove(const QList<int>& selected);
    // Move the current entry one place; the new index of the entry.
    int MoveUp(int index);
    int MoveDown(int index);
    QString GetButtonOrder() const;

    static TToolbarEntry EntryFor(int number);
};

// The thirteen built-in entries at the top of the skin list.
constexpr int kBuiltInSkinEntries = 13;
// "<" + name + ">" for each built-in entry, then the skin folder names.
QStringList SkinListEntries(const QStringList& skinFolderNames);
// PopulateSkins: the entries with the skin folders found in the skin folder.
QStringList PopulateSkins(const QString& skinPath);
// The built-in entry's colours into the skin: entry 0 the default scheme,
// 1 the system-look scheme, 2 to 12 a preset through its skin text.
void LoadBuiltInSkin(int entry, TSkin& skin);
// The skin text of presets 2 to 12.
QString PresetSkinText(int entry);

// "&Save...": empty when the name can be used, else the error to show.
QString CheckSkinName(const QString& name);
// "&Delete": the message for a built-in entry, else empty.
QString SkinDeleteRefusal(int entry);
// SaveSkinIni: [Skin] of the working skin into "default.ini" of the skin
// folder of that name, the folder created when missing. An empty name or one
// CheckSkinName refuses creates nothing; error tells why (empty for no name).
bool SaveSkinIni(const QString& skinPath, const QString& name, const TSkin& skin, QString* error);
// Deletes the skin folder of a list entry that is no built-in one.
bool DeleteSkinFolder(const QString& skinPath, int entry, const QString& name);

// Random numbers 0 to n-1; the program-wide generator unless a test fixes it.
using TRandomSource = std::function<int(int)>;
TRandomSource ProgramRandom();

// "&Create!": the skin colours the colour buttons edit, worked out from the
// base colour. Returns the highlight colour, which no skin colour takes.
TColor AutoColourize(TColor base, TSkin& skin, const TRandomSource& random);
// "Surprise Me!": a random base colour, then "&Create!". Returns the base.
TColor SurpriseColourize(TSkin& skin, const TRandomSource& random, TColor* highlight = nullptr);

// The "Layout" page: 0 horizontal with 1 line, 1 vertical, 2 horizontal with 2 lines.
int SetLayoutTabValues(const TMainSettings& settings);

// The "Sidebars" page's check boxes and side choices.
struct TSidebarChoices {
    std::array<bool, kMovableSectionCount> Visible{};
    std::array<bool, kMovableSectionCount> Right{};
};
// LoadSidebars, with the visible flags the side bars report.
TSidebarChoices LoadSidebars(const QString& sectionAlign, const std::function<bool(int)>& isSectionVisible);

// A font face and the size text typed for it.
struct TFontChoice {
    QString Face;
    QString SizeText;
};

// What the dialog hands to SaveSettings.
struct TCustomizeChoices {
    QString ToolbarOrder;
    bool SidebarsChanged = false;
    TSidebarChoices Sidebars;
    TFontChoice IndexFont, MessageFont, MonoFont, NoteFont;
    bool ToolbarSmall = false;
    bool ToolbarText = true;
    bool SkinToolbar = false; // "Display skin's toolbar ...", the inverse of ToolbarWin
    int SkinEntry = -1;       // selected entry of the skin list, -1 for none
    QString SkinText;         // that entry's text, or what was typed
    int Layout = 0;
    bool Preview = true;
};

// What the windows must do after SaveSettings.
struct TCustomizeOutcome {
    bool RebuildSidebars = false; // TFrmMain.SetPaneLayout and the side-bar menus
    bool TogglePreview = false;   // TFrmMain.PreviewMenuClick
};

// SaveSettings: writes the choices and the working skin into the settings.
TCustomizeOutcome SaveCustomizeSettings(const TCustomizeChoices& choices, const TSkin& workingSkin,
                                        TMainSettings& settings);
