/*
 * Converts between the settings model and a flat list of rows that a dialog can show and edit. One
 * static table gives the groups, ids, captions and accessors; LoadAdvanced walks it to build the
 * rows, and SaveAdvanced walks it again to write them back, so an option added to the table is
 * handled in both directions. Rows and options are matched by id, not by position. The contact
 * lookup rows are the exception to the accessors: four switches share one integer, a bit each, and
 * both functions treat them before looking at the accessor kind.
 */
#include "shell/CAdvancedOptions.h"

#include "shell/CMainSettings.h"

#include "foundation/CTranslate.h"

namespace {

// The setting a row edits: a switch or a number of the settings model.
struct TSetting {
    // Either the two bool accessors or the two int accessors are set, the other pair staying null;
    // LoadAdvanced and SaveAdvanced tell a switch from a number by that null test. The getters
    // read const settings, while Bool and Int return a reference that SaveAdvanced assigns
    // through.
    bool (*GetBool)(const TMainSettings&) = nullptr;
    bool& (*Bool)(TMainSettings&) = nullptr;
    int (*GetInt)(const TMainSettings&) = nullptr;
    int& (*Int)(TMainSettings&) = nullptr;
};

struct TOption {
    // Must be unique over all groups, since FindRow searches the whole row list without regard to
    // the group.
    int Id;
    // The untranslated text; LoadAdvanced passes it through SorlaTr each time it builds the rows.
    const char* Caption;
    TSetting Setting;
};

struct TGroup {
    const char* Name;
    QList<TOption> Options;
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of TSetting.
// The explicit reference return type is needed in the second one: without it the lambda would
// return a copy and not match the pointer type.
#define SORLA_BOOL(expr) \
    TSetting{[](const TMainSettings& s) { return s.expr; }, [](TMainSettings& s) -> bool& { return s.expr; }, nullptr, nullptr}
#define SORLA_INT(expr) \
    TSetting{nullptr, nullptr, [](const TMainSettings& s) { return s.expr; }, [](TMainSettings& s) -> int& { return s.expr; }}

// Built on the first call and shared from then on. The order of the entries is the display order,
// which is why the ids need not ascend.
const QList<TGroup>& Groups()
{
    static const QList<TGroup> groups = {
        {"Interface Options",
         {{603, "Show tool tips", SORLA_BOOL(Program.ShowHints)},
          {604, "Close Message View window on reply", SORLA_BOOL(Program.CloseOnReply)},
          {605, "Auto-focus panes below the mouse (ActiveFocus)", SORLA_BOOL(Program.ActiveFocus)},
          {606, "Single-click opens folders", SORLA_BOOL(Mail.Single)},
          {607, "Show totals for sub-folders when folder closed", SORLA_BOOL(Program.ShowChildrenTotals)},
          {613, "Show Online Folders on top", SORLA_BOOL(Program.ShowOnlineFoldersOnTop)},
          {608, "Group local folders", SORLA_BOOL(Program.GroupLocals)},
          {609, "Show Special folders", SORLA_BOOL(Program.ShowSpecialMailboxes)},
          {615, "Show Online Folders", SORLA_BOOL(Program.ShowOnlineFolders)},
          {610, "Show folder tabs", SORLA_BOOL(Program.ShowTabs)},
          {611, "Show Focus Box", SORLA_BOOL(Program.ShowShowOnly)},
          {601, "Hide application on close", SORLA_BOOL(Program.HideForm)},
          {602, "Minimize to tray", SORLA_BOOL(Program.MinToTray)},
          {616, "Show extra buttons in Email Console", SORLA_BOOL(Program.TavoConsoleExtraButtons)},
          {612, "Prompt for confirmation when opening\rpotentially dangerous attachments", SORLA_BOOL(Mail.QueryAttach)}}},
        {"Folder Index",
         {{651, "Show index grid", SORLA_BOOL(Program.Grid)},
          {652, "Italicize sent messages", SORLA_BOOL(Program.ItalicizeSent)},
          {653, "Allow mouse drag-selection in index", SORLA_BOOL(Program.DragSelectInIndex)}}},
        {"Conversation Threading",
         {{661, "Thread by References/In-Reply-To headers", SORLA_BOOL(Program.ThreadBy1)},
          {662, "Thread \"Re: \" messages to original subject line", SORLA_BOOL(Program.ThreadBy2)},
          {663, "Thread \"Re:\" messages to earlier \"Re:\" messages", SORLA_BOOL(Program.ThreadBy3)}}},
        {"Sending Email",
         {{203, "Send messages with ALT+N instead of ALT+S", SORLA_BOOL(Program.SendWithAltN)},
          {204, "Quote only selected text if selection present", SORLA_BOOL(Message.QuoteSel)},
          {205, "Do not quote sigdash-formatted signatures", SORLA_BOOL(Program.StripSigdash)},
          {206, "Disable signature when sending Instant Reply", SORLA_BOOL(Program.DisableInstantReplySig)},
          {208, "Confirm when sending messages with no subject", SORLA_BOOL(Program.ConfirmEmptySubject)},
          {209, "Encrypt email history list", SORLA_BOOL(Program.EmailHistoryEnc)}}},
        // Rows 221 to 224 are bits of ContactLookupFields; see SaveAdvanced.
        {"Contact Auto-complete Rules",
         {{221, "Match contact nicknames", SORLA_INT(Program.ContactLookupFields)},
          {222, "Match contact full name", SORLA_INT(Program.ContactLookupFields)},
          {223, "Match contact email address", SORLA_INT(Program.ContactLookupFields)},
          {224, "Match contact company", SORLA_INT(Program.ContactLookupFields)},
          {225, "Match previous email history", SORLA_BOOL(Program.HistoryLookup)}}},
        {"Backup Options",
         {{701, "Backup skins when backing up data", SORLA_BOOL(Program.BackupSkins)},
          {702, "Retain local folder backups\rwhen compressing folders", SORLA_BOOL(Program.BackupOnCompress)}}},
        {"Network Settings",
         {{901, "Seconds until online operations time out", SORLA_INT(Program.TimeOut)},
          {902, "Maximum number of accounts to check\rat the same time when checking mail", SORLA_INT(Program.ThreadLimit)},
          {903, "Number of message body lines to fetch\rwhen downloading headers", SORLA_INT(Program.TopLines)},
          {904, "Automatically Check for Updates every 30 days", SORLA_BOOL(Program.CheckForUpdateAuto)}}},
        {"Message Options",
         {{1105, "Show Subject in message Short Headers", SORLA_BOOL(Program.DisplayHeadersSubject)},
          {1106, "Show Date in message Short Headers", SORLA_BOOL(Program.DisplayHeadersDate)},
          {1107, "Show divider line between headers and body", SORLA_BOOL(Program.DisplayHeadersDivider)},
          {1108, "Show message title bar", SORLA_BOOL(Program.DisplayHeadersTitle)},
          {1101, "Download headers of messages that are too large", SORLA_BOOL(Program.SaveSkipped)},
          {1102, "Disable Quoted-Printable (QP) encoding", SORLA_BOOL(Program.QPOff)},
          {1103, "Enable QP Encoding in headers", SORLA_BOOL(Program.QPHeaders)}}},
    };
    return groups;
}

#undef SORLA_BOOL
#undef SORLA_INT

// The ids from first to last must stay consecutive, because LookupBit derives the bit from the
// distance to the first. Row 225 lies outside the range: it has a bool of its own.
constexpr int kFirstLookupRow = 221;
constexpr int kLastLookupRow = 224;

bool IsLookupRow(int id) { return id >= kFirstLookupRow && id <= kLastLookupRow; }
// 221 gives 1, 222 gives 2, 223 gives 4 and 224 gives 8. Renumbering these rows would change the
// meaning of stored values.
int LookupBit(int id) { return 1 << (id - kFirstLookupRow); }

// Returns a pointer into rows, good only while that list is alive and unmodified, or null when no
// option row has the id. Group rows are passed over, as they all carry id 0 from LoadAdvanced.
const TAdvancedRow* FindRow(const QList<TAdvancedRow>& rows, int id)
{
    for (const TAdvancedRow& row : rows)
        if (row.Kind != TAdvancedKind::Group && row.Id == id)
            return &row;
    return nullptr;
}

} // namespace

QList<TAdvancedRow> LoadAdvanced(const TMainSettings& settings)
{
    QList<TAdvancedRow> rows;
    for (const TGroup& group : Groups()) {
        rows.append({0, TAdvancedKind::Group, SorlaTr(group.Name), false, {}, 0});
        for (const TOption& option : group.Options) {
            TAdvancedRow row{option.Id, TAdvancedKind::Switch, SorlaTr(option.Caption), false, {}, 1};
            // Tested before the accessors because these rows are declared with SORLA_INT and would
            // otherwise become number rows. A stored value of 5 (1 + 4) checks rows 221 and 223.
            if (IsLookupRow(option.Id))
                row.Checked = settings.Program.ContactLookupFields & LookupBit(option.Id);
            else if (option.Setting.GetBool)
                row.Checked = option.Setting.GetBool(settings);
            else {
                // Neither a lookup row nor a bool, so the int getter is the one that is set.
                row.Kind = TAdvancedKind::Number;
                row.Text = QString::number(option.Setting.GetInt(settings));
            }
            rows.append(row);
        }
    }
    return rows;
}

void SaveAdvanced(const QList<TAdvancedRow>& rows, TMainSettings& settings)
{
    // Collects the bits of the checked lookup rows during the walk; 222 and 224 checked give 2 | 8
    // = 10.
    int lookup = 0;
    for (const TGroup& group : Groups()) {
        for (const TOption& option : group.Options) {
            const TAdvancedRow* row = FindRow(rows, option.Id);
            if (IsLookupRow(option.Id)) {
                if (row && row->Checked)
                    lookup |= LookupBit(option.Id);
                continue;
            }
            if (!row)
                continue;
            // A null Bool means a number option, handled below through Int.
            if (option.Setting.Bool) {
                option.Setting.Bool(settings) = row->Checked;
                continue;
            }
            bool ok = false;
            // Surrounding blanks are accepted; empty text, letters or a value too large for int
            // leave ok false and the setting untouched.
            const int value = row->Text.trimmed().toInt(&ok);
            if (ok)
                option.Setting.Int(settings) = value;
        }
    }
    // Stored once after the loop, when the bits of all four rows are known; writing inside the
    // loop would store partial values.
    settings.Program.ContactLookupFields = lookup;
}

// The name goes into the markup unescaped, so it must already be valid as HTML. A collapsed group
// with a count of 3 ends in "(3 options)", the word being translated.
QString AdvancedGroupCaption(const QString& name, bool collapsed, int count)
{
    QString caption = QStringLiteral("<html><b>") + name + QStringLiteral("</b>");
    if (collapsed)
        caption += QStringLiteral(" (%1 %2)").arg(count).arg(SorlaTr("options"));
    return caption;
}
