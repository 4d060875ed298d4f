/*
 * Works out toolbar button lists, skins and layout choices, and copies the result into the
 * settings object. A toolbar order text becomes two lists, which Add, Remove and the moves change
 * and GetButtonOrder turns back into text. Skins are picked by entry number: the built-in ones
 * come first and the skin folders follow. The colour routines fill a working skin from one base
 * colour, and SaveCustomizeSettings takes over that skin with the other choices, returning what
 * the caller still has to do.
 */
#include "shell/CCustomize.h"

#include "shell/CMainSettings.h"
#include "shell/CSkinIni.h"
#include "foundation/FtwColors.h"

#include "foundation/CFolderTree.h"
#include "foundation/CIniFile32.h"
#include "foundation/CRandom.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FListFillers.h"
#include "foundation/CTranslate.h"

namespace {

// Number is what a saved toolbar order holds, so it must stay the same for a button; Text is
// translated each time a list entry is made.
struct TButtonName {
    int Number;
    const char* Text;
};

// In the order they join the available list.
constexpr TButtonName kButtons[] = {
    {0, "Separator"},          {1, "Check Mail"},          {3, "Send Queued Messages"},
    {36, "Calendar"},          {37, "Tasks"},              {38, "Today"},
    {39, "Planner"},           {4, "Compose New Message"}, {5, "Reply"},
    {6, "Reply All"},          {7, "Forward"},             {41, "Forward as Attachment"},
    {8, "Redirect"},           {9, "Filters"},             {10, "Contacts"},
    {11, "Options"},           {12, "Accounts Setup"},     {13, "Previous/Next Message"},
    {15, "Delete Message"},    {16, "Online Operation"},   {17, "View Mail on Server"},
    {18, "Print"},             {20, "Search Messages"},    {22, "Help"},
    {24, "Templates"},         {25, "Customize"},          {26, "User Action 1"},
    {27, "User Action 2"},     {28, "User Action 3"},      {29, "User Action 4"},
    {30, "User Action 5"},     {31, "User Action 6"},      {32, "User Action 7"},
    {33, "User Action 8"},     {34, "User Action 9"},      {35, "User Action 0"},
    {40, "TavoScripts Section"},
};
// Must match the largest number in the table above: InitButtons reads anything higher as a
// separator, so a new button 42 would need this raised.
constexpr int kHighestButton = 41;

// Colours is null for the first two entries, whose skins come from routines instead.
struct TPreset {
    const char* Name;
    const char* Colours;
};

// The position here is the entry number used by the list, by loading and by the delete check, so
// new presets must not push the first two from their places.
constexpr TPreset kPresets[kBuiltInSkinEntries] = {
    {"Default Vista Colors", nullptr},
    {"Default Windows Colors", nullptr},
    {"Smooth Lilac",
     "D3C7E0 A498B1 000000 DACCB1 733743 733743 FFFFFF EBC9D9 CCAABA 000000 F5E4EC FFFFFF 000000 D3C7E0 000005 "
     "000000 EBC9D9 000000 E1BFCF 8FC2A7 000000 94838B 000000 FFACAC EBC9D9 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Oh So Subtle Sepia",
     "E2E2E9 B3B3BA 000000 DACCB1 E2E2E9 CACAD0 000000 F7EDED D8CECE 000000 FBF6F6 FFFFFF 000000 E2E2E9 000005 "
     "000000 F7EDED 000000 EDE3E3 C5D3C5 000000 C2BDBD 000000 FFACAC F7EDED 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Olive Branch",
     "CBC6A3 9C9774 000000 DACCB1 C7CCA4 989D75 000000 9BC9CF 7CAAB0 000000 CDE4E7 FFFFFF 000000 CBC6A3 000005 "
     "000000 9BC9CF 000000 91BFC5 8E9848 FFFFFF 6C8386 FFFFFF FFACAC 9BC9CF 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Pale? Me?",
     "D4E3DC A5B4AD 000000 DACCB1 E4DDD4 B5AEA5 000000 E5EFDB C6D0BC 000000 F2F7ED FFFFFF 000000 D4E3DC 000005 "
     "000000 E5EFDB 000000 DBE5D1 C8BAA9 000000 B9BEB4 000000 FFACAC E5EFDB 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Desert Sky",
     "C1E3F7 92B4C8 000000 DACCB1 426579 13364A FFFFFF FFEFC1 E0D0A2 000000 FFF7E0 FFFFFF 000000 C1E3F7 000005 "
     "000000 FFEFC1 000000 F5E5B7 F083C8 000000 CBBEA7 000000 FFACAC FFEFC1 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Green Slate",
     "C4C0B3 959184 000000 DACCB1 C5C1B4 969285 000000 C1C5B1 A2A692 000000 E0E2D8 FFFFFF 000000 C4C0B3 000005 "
     "000000 C1C5B1 000000 B7BBA7 8A6882 FFFFFF 7F8177 FFFFFF FFACAC C1C5B1 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Light Mica",
     "E1F5FB CCDDE6 000000 DACCB1 EACEC1 E7C7B8 4F171B E1F5FB C2D6DC 000000 F0FAFD FFFFFF 000000 C1CEEA 000005 "
     "000000 E1F5FB 000000 D7EBF1 D0DBB4 000000 B7C1C4 000000 FFACAC E1F5FB 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Really Purple",
     "CBA4FA 9C75CB 000000 DACCB1 4C257B 1D004C FFFFFF FF9BCF E07CB0 000000 FFCDE7 FFFFFF 000000 CBA4FA 000005 "
     "000000 FF9BCF 000000 F591C5 F59749 000000 A56C86 000000 FFACAC FF9BCF 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Somewhat Yellow",
     "F2F9F9 C3CACA 000000 DACCB1 D7E3E3 C4CBCA 000000 FFFFFF E0E0E0 000000 FFFFFF FFFFFF 000000 F2F9F9 000005 "
     "000000 FFFFFF 000000 F5F5F5 F3E6F4 000000 C8CCCD 000000 FFACAC FFFFFF 000000 FF0000 E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"I'll Show You Neon!",
     "BEFC87 8FCD58 000000 00000D 407E09 114F00 FFFFFF 75FFBF 56E0A0 000000 BAFFDF 000005 000000 BEFC87 00001C "
     "000000 75FFBF 000000 6BF5B5 7EFA10 000000 59A77E FFFFFF FFACAC 75FFBF 000000 FF0000 00000F 000012 DCB8BD "
     "8CE8ED 000000 000000 000000"},
    {"Dark Vista",
     "DDDDDD C9C9C9 000012 DACCB1 6F6C6D 242424 FFFFFF EAECEA C2C8C1 000008 FFFFFF FFFFFF 000000 373737 000005 "
     "FFFFFF EAECEA 000008 FFFFFF 5CFFFB 000000 858B85 FFFFFF FFACAC FFFFFF 000008 BA634A E8E8E8 606060 DCB8BD "
     "8CE8ED 000000 000000 000000"},
};

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0;
// Blue sits in the high byte of a TColor and red in the low one.
constexpr TColor kPureBlue = 0xFF0000;

// Black or white text for a background, by the plain mean of its channels: 200, 150, 100 has mean
// 150 and gets black; a mean of exactly 128 still gets white.
TColor ContrastColour(TColor colour)
{
    int r = 0, g = 0, b = 0;
    SplitColor(colour, r, g, b);
    return (r + g + b) / 3 > 128 ? kBlack : kWhite;
}

// The function may overshoot, as each result is clamped: 5 - 10 ends as 0, not as a wrapped value.
TColor EachChannel(TColor colour, const std::function<int(int)>& f)
{
    int r = 0, g = 0, b = 0;
    SplitColor(colour, r, g, b);
    return MakeColor(std::clamp(f(r), 0, 255), std::clamp(f(g), 0, 255), std::clamp(f(b), 0, 255));
}

// The base colour with its channels rearranged by one of four choices.
TColor ShuffledColour(TColor base, int choice)
{
    // With channels 10, 20, 30, choice 0 gives 30, 20, 10. No choice returns the base order, but a
    // grey base stays the same grey under all of them.
    int r = 0, g = 0, b = 0;
    SplitColor(base, r, g, b);
    switch (choice) {
    case 0: return MakeColor(b, g, r);
    case 1: return MakeColor(b, r, g);
    case 2: return MakeColor(r, b, g);
    default: return MakeColor(g, r, b);
    }
}

// Text that is no whole number, such as an empty one or "10.5", gives 8. A number is taken as it
// stands, without a range check.
int FontSizeOf(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok ? size : 8;
}

} // namespace

TToolbarEntry TToolbarButtonLists::EntryFor(int number)
{
    for (const TButtonName& button : kButtons)
        if (button.Number == number)
            return {number, SorlaTr(button.Text)};
    // A number without a button still gives an entry, with an empty text.
    return {number, QString()};
}

void TToolbarButtonLists::InitButtons(const QString& toolbarOrder)
{
    Available.clear();
    Current.clear();
    for (const TButtonName& button : kButtons)
        Available.append({button.Number, SorlaTr(button.Text)});
    // An empty order splits into one empty item and so yields a single separator.
    for (const QString& item : toolbarOrder.split(QLatin1Char(','))) {
        bool ok = false;
        int number = item.trimmed().toInt(&ok);
        // Unreadable and too high items become separators, while a number that has no button or
        // was used before is dropped below. So "1,1,99,2" gives Check Mail and one separator.
        if (!ok || number > kHighestButton)
            number = 0;
        // Separators are copied and stay available, so a toolbar can hold several.
        if (number == 0) {
            Current.append(EntryFor(0));
            continue;
        }
        // Taking the entry out of the available list keeps each real button in one list only.
        for (qsizetype i = 0; i < Available.size(); ++i) {
            if (Available[i].Number == number) {
                Current.append(Available.takeAt(i));
                break;
            }
        }
    }
}

// The indexes refer to the available list as it is before the call, each given once. Entries are
// copied in the order given, and nothing is removed until all are copied.
void TToolbarButtonLists::Add(const QList<int>& selected)
{
    QList<int> moved;
    for (int index : selected) {
        if (index < 0 || index >= Available.size())
            continue;
        Current.append(Available[index]);
        if (Available[index].Number != 0)
            moved.append(index);
    }
    // From the highest down, so that a removal does not shift the indexes still to come.
    std::sort(moved.begin(), moved.end(), std::greater<int>());
    for (int index : moved)
        Available.removeAt(index);
}

void TToolbarButtonLists::Remove(const QList<int>& selected)
{
    QList<int> indexes;
    for (int index : selected)
        if (index >= 0 && index < Current.size())
            indexes.append(index);
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // Works on sorted neighbours only, hence after the sort. A repeated index would otherwise take
    // out a second, unselected entry.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    QList<TToolbarEntry> back;
    for (int index : indexes) {
        const TToolbarEntry entry = Current.takeAt(index);
        // Entries come out last first, and prepending restores their toolbar order: taking 4 and
        // then 1 gives back 1, 4. Separators are dropped, as the available list still has its own.
        if (entry.Number != 0)
            back.prepend(entry);
    }
    // They go to the end of the list, not to their old places; the table order returns with the
    // next InitButtons.
    Available.append(back);
}

int TToolbarButtonLists::MoveUp(int index)
{
    // The returned index lets the caller keep the moved entry selected; it is unchanged when
    // nothing moved.
    if (index <= 0 || index >= Current.size())
        return index;
    Current.swapItemsAt(index, index - 1);
    return index - 1;
}

int TToolbarButtonLists::MoveDown(int index)
{
    // On an empty list the limit is -1, so index 0 is turned away too.
    if (index < 0 || index >= Current.size() - 1)
        return index;
    Current.swapItemsAt(index, index + 1);
    return index + 1;
}

// Writes the form InitButtons reads, with separators as 0: Check Mail, a separator and Reply give
// "1,0,5".
QString TToolbarButtonLists::GetButtonOrder() const
{
    QStringList numbers;
    for (const TToolbarEntry& entry : Current)
        numbers << QString::number(entry.Number);
    return numbers.join(QLatin1Char(','));
}

QStringList SkinListEntries(const QStringList& skinFolderNames)
{
    QStringList entries;
    // The presets keep their table order, so a row's position is its entry number and the first
    // folder stands at kBuiltInSkinEntries. CheckSkinName forbids angle brackets, so a skin saved
    // here cannot look like a preset.
    for (const TPreset& preset : kPresets)
        entries << QLatin1Char('<') + SorlaTr(preset.Name) + QLatin1Char('>');
    QStringList folders = skinFolderNames;
    // Sorted apart from the presets, whose positions must not change.
    folders.sort(Qt::CaseInsensitive);
    return entries + folders;
}

QStringList PopulateSkins(const QString& skinPath)
{
    QStringList folders;
    FillSkinNames(folders, skinPath);
    return SkinListEntries(folders);
}

// Empty for the first two entries, which have no colour text, and for numbers outside the table.
QString PresetSkinText(int entry)
{
    if (entry < 2 || entry >= kBuiltInSkinEntries)
        return {};
    // Passing through a skin turns the bare colour list into the text form that LoadFromText takes
    // in LoadBuiltInSkin.
    TSkin preset;
    preset.Name = QLatin1StringView(kPresets[entry].Name);
    preset.SetTextColours(kPresets[entry].Colours);
    return preset.SaveToText();
}

// An entry past the built-in ones leaves the skin as it was.
void LoadBuiltInSkin(int entry, TSkin& skin)
{
    if (entry == 0)
        DefaultSkin(skin);
    else if (entry == 1)
        DefaultWindowsSkin(skin);
    else if (entry < kBuiltInSkinEntries)
        skin.LoadFromText(PresetSkinText(entry));
}

// An empty result means no objection. An empty name gets none either, so callers test for that
// themselves.
QString CheckSkinName(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : name)
        if (kForbidden.contains(c))
            return SorlaTr("Invalid filename! Cannot use \\/:*?\"<>|");
    return {};
}

QString SkinDeleteRefusal(int entry)
{
    return entry >= 0 && entry < kBuiltInSkinEntries ? SorlaTr("Cannot delete a system skin.") : QString();
}

bool SaveSkinIni(const QString& skinPath, const QString& name, const TSkin& skin, QString* error)
{
    // An empty answer does nothing and says nothing.
    const QString trimmed = name.trimmed();
    // For an empty name this is empty, and so the error handed back is empty as well.
    const QString refusal = CheckSkinName(trimmed);
    if (trimmed.isEmpty() || !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The name is joined on directly, so skinPath must end with a slash.
    const QString folder = skinPath + trimmed + QLatin1Char('/');
    // An existing folder is used again, so saving under a known name writes to that skin's
    // default.ini.
    if (!QFileInfo(folder).isDir() && !MakePrivateFolder(folder)) {
        if (error)
            *error = SorlaTr("Could not create the folder %1").arg(folder);
        return false;
    }
    TIniFile32 ini(folder + QStringLiteral("default.ini"));
    SaveSkinToINI(skin, ini);
    // The skin counts as saved only if this succeeds; on failure the error text comes from here.
    return ini.UpdateFile(error);
}

bool DeleteSkinFolder(const QString& skinPath, int entry, const QString& name)
{
    // An empty name must stop here: the path below would otherwise be the folder of all skins.
    if (!SkinDeleteRefusal(entry).isEmpty() || name.isEmpty() || !CheckSkinName(name).isEmpty())
        return false;
    // The tree routine empties the folder; the folder itself goes here.
    const QString folder = skinPath + name;
    // The second step runs only after the first succeeded, and rmdir does not remove a folder that
    // still holds something.
    return FolderTree::DeleteFolderTree(folder, {skinPath}) && QDir().rmdir(folder);
}

// The colour routines take their source as an argument, so a fixed sequence in place of this one
// gives repeatable colours.
TRandomSource ProgramRandom()
{
    return [](int n) { return int(SorlaRandom::Random(uint32_t(n))); };
}

TColor AutoColourize(TColor base, TSkin& skin, const TRandomSource& random)
{
    int r = 0, g = 0, b = 0;
    SplitColor(base, r, g, b);
    // Dark means a mean below 30: 20, 30, 39 counts as dark, 20, 30, 40 does not.
    const bool dark = (r + g + b) / 3 < 30;
    std::array<TColor, 4> shuffled{};
    // Four draws come first and one more follows at the small toolbar. Adding or moving a draw
    // changes the skin a given sequence produces.
    for (TColor& colour : shuffled)
        colour = ShuffledColour(base, random(4));

    // Set before the rest, because the index, message and active tab colours build on it.
    skin.DialogBack1 = dark ? BlendColor(base, 0x202020) : AddColors(SoftenColor(base), 0x404040);
    skin.DialogBack2 = BlendColor(skin.DialogBack1, dark ? 0x101010 : 0xE0E0E0);
    // Chosen against the first background only, then reused for the index, tabs, main toolbar and
    // message.
    skin.DialogText = ContrastColour(skin.DialogBack1);

    skin.TagBack = shuffled[0];
    skin.TagText = ContrastColour(skin.TagBack);
    skin.IndexBack = skin.DialogBack1;
    skin.IndexText = skin.DialogText;
    // Ten steps towards the middle: lighter on a dark base, darker otherwise, so 248 becomes 238.
    skin.IndexShade = EachChannel(skin.IndexBack, [dark](int c) { return dark ? c + 10 : c - 10; });

    skin.SmallToolbarBack1 = MixColors(shuffled[1], 0x808080);
    // The values 0 to 5 of the ten take the blend, 6 to 9 the brightening.
    skin.SmallToolbarBack1 = random(10) < 6 ? BlendColor(skin.SmallToolbarBack1, 0xC0C0C0)
                                             : AddColors(skin.SmallToolbarBack1, 0x404040);
    skin.SmallToolbarBack2 = BlendColor(skin.SmallToolbarBack1, 0xD0D0D0);
    // Judged by the second background, unlike the dialog text.
    skin.SmallToolbarText = IsBelowMidGrey(skin.SmallToolbarBack2) ? kWhite : kBlack;

    skin.ActiveTabBack1 = MixColors(skin.DialogBack1, kWhite);
    skin.ActiveTabText = skin.DialogText;
    skin.InactiveTabBack1 = MixColors(shuffled[2], kWhite);
    skin.InactiveTabText = skin.DialogText;

    // Needs the inactive tab colour set just above; a dark one is brightened first.
    skin.MainToolbarBack1 =
        IsDarkColor(skin.InactiveTabBack1) ? AddColors(skin.InactiveTabBack1, 0x606060) : skin.InactiveTabBack1;
    skin.MainToolbarBack2 = BlendColor(skin.MainToolbarBack1, 0xD0D0D0);
    skin.MainToolbarText = skin.DialogText;

    skin.MessageBack = skin.IndexBack;
    skin.MessageText = skin.IndexText;
    skin.MessageLink = kPureBlue;

    const TColor softened = SoftenColor(base);
    skin.WndBack = MixColors(AddColors(softened, 0x1E1E1E), IsDarkColor(softened) ? 0x606060 : 0xB0B0B0);
    skin.WndText = ContrastColour(skin.WndBack);
    // The fourth colour goes into no part of the skin; SurpriseColourize passes it on as the
    // highlight.
    return shuffled[3];
}

TColor SurpriseColourize(TSkin& skin, const TRandomSource& random, TColor* highlight)
{
    // Drawn in separate statements because C++ leaves the order of evaluating arguments open; this
    // way the sequence always fills red, green, blue.
    const int r = random(256);
    const int g = random(256);
    const int b = random(256);
    const TColor base = MakeColor(r, g, b);
    const TColor high = AutoColourize(base, skin, random);
    // The caller may pass null when it does not want the highlight.
    if (highlight)
        *highlight = high;
    return base;
}

// Gives the layout number that SaveCustomizeSettings reads back: 0 one line, 1 narrow, 2 two
// lines. Narrow wins when both settings are on.
int SetLayoutTabValues(const TMainSettings& settings)
{
    if (settings.Program.IndexNarrow)
        return 1;
    return settings.Program.IndexLines == 2 ? 2 : 0;
}

TSidebarChoices LoadSidebars(const QString& sectionAlign, const std::function<bool(int)>& isSectionVisible)
{
    TSidebarChoices choices;
    for (int section = 0; section < kMovableSectionCount; ++section) {
        // Without a callback, each section counts as hidden.
        choices.Visible[size_t(section)] = isSectionVisible && isSectionVisible(section);
        // Any answer other than Right is shown as left.
        choices.Right[size_t(section)] = GetSidebarForSection(sectionAlign, section) == TSidebarSide::Right;
    }
    return choices;
}

TCustomizeOutcome SaveCustomizeSettings(const TCustomizeChoices& choices, const TSkin& workingSkin,
                                        TMainSettings& settings)
{
    TProgramSettings& p = settings.Program;
    TCustomizeOutcome outcome;
    p.ToolbarOrder2 = choices.ToolbarOrder;
    // Unless the sidebars were changed, the stored alignment stays and no rebuild is asked for.
    if (choices.SidebarsChanged) {
        QString align;
        // One letter per section, in section order: the first and third of three on the right
        // would give "RLR".
        for (bool right : choices.Sidebars.Right)
            align += right ? QLatin1Char('R') : QLatin1Char('L');
        settings.Position.SidebarSectionAlign = align;
        outcome.RebuildSidebars = true;
    }
    // Comes before the name is set below, so that the chosen name stands whatever this copies.
    settings.Skin.Assign(workingSkin);

    p.IndexFont = choices.IndexFont.Face;
    p.IndexFontSize = FontSizeOf(choices.IndexFont.SizeText);
    p.MessageFont = choices.MessageFont.Face;
    p.MessageFontSize = FontSizeOf(choices.MessageFont.SizeText);
    p.MessageMonoFont = choices.MonoFont.Face;
    p.MessageMonoFontSize = FontSizeOf(choices.MonoFont.SizeText);
    p.NoteFont = choices.NoteFont.Face;
    p.NoteFontSize = FontSizeOf(choices.NoteFont.SizeText);

    p.ToolbarSmall = choices.ToolbarSmall;
    p.ToolbarText = choices.ToolbarText;
    // Stored the other way round: a skinned toolbar turns this setting off.
    p.ToolbarWin = !choices.SkinToolbar;

    // Built-in skins are marked with a leading question mark, which CheckSkinName forbids in
    // folder names. Other names are trimmed, as SaveSkinIni trims them.
    settings.Skin.Name = choices.SkinEntry >= 0 && choices.SkinEntry < kBuiltInSkinEntries
                             ? QLatin1Char('?') + choices.SkinText
                             : choices.SkinText.trimmed();

    // Both fields are written in either branch, so no mix of narrow and two lines is left from
    // before.
    if (choices.Layout == 2) {
        p.IndexLines = 2;
        p.IndexNarrow = false;
    } else {
        p.IndexLines = 1;
        p.IndexNarrow = choices.Layout == 1;
    }
    // ShowPreview is only compared here, not changed; the flag tells the caller to switch the
    // preview.
    outcome.TogglePreview = choices.Preview != p.ShowPreview;
    return outcome;
}
