/*
 * Translates between a stored filter rule and the rows of the dialog that edits it. StateOfRule
 * turns a rule into box texts and list entries, SearchValueChoices and DestinationChoices say what
 * the boxes offer for the chosen field or action, and WriteRule turns the edited state back into a
 * rule. Actions and fields are addressed by their position in caption lists, so the tables here
 * have to keep the same order as those captions. The remaining functions count visible rows, check
 * for blanks and do the window geometry on plain rectangles.
 */
#include "automation/CCreateFilter.h"

#include "foundation/CTranslate.h"
#include "foundation/FListFillers.h"

#include <algorithm>

namespace {

// How an action's destination box is filled.
enum class TDest { Mailboxes, Marks, Accounts, Scripts, ThisMessage, None, Templates, Priorities, Charsets,
                   Books, Groups, JunkSteps, Calendars };

// Ties a position in the action list to the stored kind, the source of the destination choices and
// whether free text may be typed there.
struct TActionEntry {
    TFilterAction Kind;
    TDest Dest;
    bool Editable;
};

// The action list in the order of its captions; kinds 5, 17 and 19 are not offered.
const TActionEntry kActionEntries[] = {
    {faCopy, TDest::Mailboxes, false},       {faMove, TDest::Mailboxes, false},
    {faMark, TDest::Marks, false},           {faAccount, TDest::Accounts, false},
    {faScript, TDest::Scripts, false},       {faDelete, TDest::ThisMessage, false},
    {faForward, TDest::None, true},          {faForwardAtt, TDest::None, true},
    {faReply, TDest::Templates, false},      {faDialog, TDest::None, true},
    {faSound, TDest::None, true},            {faPrint, TDest::ThisMessage, false},
    {faDownload, TDest::ThisMessage, false}, {faLeave, TDest::ThisMessage, false},
    {faPriority, TDest::Priorities, false},  {faRunApp, TDest::None, true},
    {faCharset, TDest::Charsets, true},      {faAddToBook, TDest::Books, false},
    {faAddToGroup, TDest::Groups, false},    {faRemoveFromBook, TDest::Books, false},
    {faRemoveFromGroup, TDest::Groups, false}, {faAddHeader, TDest::None, true},
    {faRemoveHeader, TDest::None, true},     {faIncJunk, TDest::JunkSteps, true},
    {faDecJunk, TDest::JunkSteps, true},     {faStripHtml, TDest::ThisMessage, false},
    {faSanitizeHtml, TDest::ThisMessage, false}, {faStop, TDest::ThisMessage, false},
    // The active calendars are the only sensible choices: a fixed list.
    {faAddAppt, TDest::Calendars, false},
};
constexpr int kActionEntryCount = int(std::size(kActionEntries));
// This and the next constant are indexes into kActionEntries, for faMove and faScript; they have
// to follow when entries are inserted or reordered.
constexpr int kMoveEntry = 1;
constexpr int kScriptEntry = 4;

// Field entries the value choices single out.
enum : int { feFrom = 1, feSubject = 2, feAccount = 3, feRecipients = 4, feFirstDate = 5, feLastDate = 10,
             feMarkedAs = 11, feMarked = 12, feTo = 13, feCc = 14 };

// Indexed by TJoinerEntry, so its order is that of the joiner box: then, and, or, unless.
const int kJoinerOfEntry[] = {fjNone, fjAnd, fjOr, fjUnless};

// Trims the text looked for but not the list's items, ignores case, and returns the first of
// several equal items.
int IndexOfText(const QStringList& list, const QString& text)
{
    const QString key = text.trimmed();
    for (int i = 0; i < list.size(); ++i)
        if (list[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FieldEntry(const QString& fieldText) { return IndexOfText(CreateFilterFieldCaptions(), fieldText); }

TBoxChoices Fixed(QStringList items, bool selectFirst = true)
{
    TBoxChoices box;
    box.Items = std::move(items);
    box.Editable = false;
    box.Selected = selectFirst && !box.Items.isEmpty() ? 0 : -1;
    return box;
}

QStringList SelectedAddresses(const TFilterChoices& choices)
{
    if (!choices.HasSelection)
        return {};
    return {choices.SelectedSender, choices.SelectedRecipient};
}

// Mailboxes and None yield an empty list: the first is served by the mailbox picker, the second by
// typing.
QStringList DestinationItems(TDest dest, const TFilterChoices& choices)
{
    QStringList items;
    switch (dest) {
    case TDest::Marks: return choices.MarkNames;
    case TDest::Accounts: return choices.Accounts;
    case TDest::Scripts: return choices.Scripts;
    case TDest::ThisMessage: return {ThisMessageCaption()};
    case TDest::Templates: return choices.Templates;
    case TDest::Priorities: FillPriorityNames(items); return items;
    case TDest::Charsets: FillCharsetNames(items); return items;
    case TDest::Books: return choices.Books;
    case TDest::Groups: return choices.Groups;
    case TDest::JunkSteps: FillNumberSteps(items); return items;
    case TDest::Calendars: return choices.Calendars;
    case TDest::Mailboxes:
    case TDest::None: break;
    }
    return items;
}

// A number text; 1 when it does not parse.
int MarkNumber(QString text)
{
    bool ok = false;
    // Accepts the number bare or between percent signs: "%3%" and "3" both give 3. Zero and
    // negative numbers parse too, so callers check the range themselves.
    const int number = text.remove(u'%').trimmed().toInt(&ok);
    return ok ? number : 1;
}

// The value box text that matches the kind of field: a date range shows its caption, "Marked as"
// rebuilds the full choice from the stored mark number, "Marked" has no value, and other fields
// show the stored text.
QString ValueShown(const TtwFilter& rule, int row, const TFilterChoices& choices)
{
    const int field = FieldEntry(rule.GetFieldCaption(row));
    if (field >= feFirstDate && field <= feLastDate)
        return rule.GetValueCaption(row);
    if (field == feMarkedAs)
        return MarkedAsChoice(choices.MarkNames, MarkNumber(rule.ConditionValues[row]));
    if (field == feMarked)
        return {};
    return rule.ConditionValues[row];
}

QString DestinationShown(const TtwFilter& rule, int row, int entry, const TFilterChoices& choices)
{
    const QString& argument = rule.ActionArguments[row];
    const TBoxChoices box = DestinationChoices(entry, choices);
    // The action's change handler chose the first entry; a stored one found replaces it.
    if (rule.ActionKinds[row] == faMark) {
        const int mark = MarkNumber(argument);
        // Marks are stored as 1-based numbers: "2" shows the second name. A number outside the
        // list shows the first one, and an empty list shows an empty text.
        return box.Items.value(mark >= 1 && mark <= box.Items.size() ? mark - 1 : 0);
    }
    // A fixed box can only show one of its items, so an argument that is not among them falls back
    // to the first.
    if (!box.Editable && !box.MailboxPicker)
        return box.Items.value(std::max(0, IndexOfText(box.Items, argument)));
    return argument;
}

QPoint CentredOn(const QRect& around, const QSize& size)
{
    // With a left edge of 100 and a width of 400, a window 200 wide lands at 100 + 200 / 2 = 200.
    return {around.left() + (around.width() - size.width()) / 2, around.top() + (around.height() - size.height()) / 2};
}

// The entry that shows an action the list does not offer.
int NearestEntry(TFilterAction kind) { return kind == faScriptOnly ? kScriptEntry : kMoveEntry; }

} // namespace

QStringList CreateFilterFieldCaptions()
{
    QStringList list;
    FillFilterFields(list);
    return list;
}

QStringList CreateFilterActionCaptions()
{
    QStringList list;
    FillFilterActions(list);
    return list;
}

QStringList JoinerCaptions()
{
    return {SorlaTr("then"), SorlaTr("and"), SorlaTr("or"), SorlaTr("unless")};
}

QString AllAccountsCaption() { return SorlaTr("all accounts"); }

QString ThisMessageCaption() { return SorlaTr("this message"); }

TFilterAction ActionKindOfEntry(int entry)
{
    // An entry outside the list counts as a move.
    return entry >= 0 && entry < kActionEntryCount ? kActionEntries[entry].Kind : faMove;
}

int ActionEntryOfKind(TFilterAction kind)
{
    for (int i = 0; i < kActionEntryCount; ++i)
        if (kActionEntries[i].Kind == kind)
            return i;
    return -1;
}

QString MarkedAsChoice(const QStringList& markNames, int mark)
{
    if (mark < 1 || mark > markNames.size())
        return {};
    // Mark 2 named "Blue" gives "Blue  <%2%>"; StoredSearchText later takes the "%2%" out of it
    // again.
    return markNames[mark - 1] + QStringLiteral("  <%") + QString::number(mark) + QStringLiteral("%>");
}

TBoxChoices SearchValueChoices(const QString& fieldText, const TFilterChoices& choices)
{
    const QString field = fieldText.trimmed();
    // The size fields are recognised by their raw tokens, before the caption lookup.
    if (field.compare(QLatin1String("%sizeatmost%"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("%sizeatleast%"), Qt::CaseInsensitive) == 0)
        return {{"10", "20", "30", "40", "50", "100", "200", "300"}};
    const int entry = FieldEntry(field);
    // Address fields offer the selected message's sender and recipient first, then the named
    // sender lists.
    if (entry == feFrom || entry == feRecipients || entry == feTo || entry == feCc) {
        QStringList senderLists;
        FillSenderListNames(senderLists);
        return {SelectedAddresses(choices) + senderLists};
    }
    if (entry == feSubject)
        return {{SorlaTr("Banned subjects") + QStringLiteral(" <%junksubjects%>")}};
    if (entry == feAccount)
        return Fixed(choices.Accounts);
    if (entry >= feFirstDate && entry <= feLastDate) {
        QStringList ranges;
        FillDateRanges(ranges);
        return Fixed(ranges);
    }
    if (entry == feMarkedAs) {
        QStringList marks;
        for (int n = 1; n <= choices.MarkNames.size(); ++n)
            marks << MarkedAsChoice(choices.MarkNames, n);
        return Fixed(marks);
    }
    // This condition takes no value, so its box is disabled.
    if (entry == feMarked) {
        TBoxChoices box;
        box.Enabled = false;
        return box;
    }
    // What is left are header names typed by hand. Their suggestions come from the selected
    // message alone, so without a selection the box stays empty but editable.
    if (!choices.HasSelection)
        return {};
    if (field.compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
        return {{choices.SelectedSubject}};
    static const char* const kAddressFields[] = {"From", "To", "CC", "BCC", "Reply-To", "X-Envelope-To"};
    for (const char* name : kAddressFields)
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return {SelectedAddresses(choices)};
    return {};
}

TBoxChoices DestinationChoices(int actionEntry, const TFilterChoices& choices)
{
    // Clamped because the entry indexes the table directly: -1 is treated as entry 0.
    const TActionEntry& action = kActionEntries[std::clamp(actionEntry, 0, kActionEntryCount - 1)];
    TBoxChoices box;
    box.Editable = action.Editable;
    box.MailboxPicker = action.Dest == TDest::Mailboxes;
    box.Items = DestinationItems(action.Dest, choices);
    box.Selected = box.Items.isEmpty() ? -1 : 0;
    return box;
}

// Fills all rows, including those the dialog hides. The rule isn't const because its chain flags
// are normalised along the way.
TCreateFilterState StateOfRule(TtwFilter& rule, const TFilterChoices& choices)
{
    TCreateFilterState state;
    for (int row = 0; row < kFilterRows; ++row) {
        TCreateFilterRow& shown = state.Rows[size_t(row)];
        shown.Field = rule.GetFieldCaption(row);
        shown.Value = ValueShown(rule, row, choices);
        shown.NotFound = rule.NotFlags[size_t(row)];
        shown.CaseSensitive = rule.MatchCase[size_t(row)];
        const TFilterAction kind = rule.ActionKinds[size_t(row)];
        shown.Action = ActionEntryOfKind(kind);
        if (shown.Action < 0) {
            shown.Action = NearestEntry(kind);
            shown.KeptAction = kind;
        }
        shown.Destination = DestinationShown(rule, row, shown.Action, choices);
    }
    bool chained = true;
    for (int joiner = 0; joiner < kFilterRows - 1; ++joiner) {
        const TFilterJoiner stored = rule.Joiners[size_t(joiner)];
        // Any joiner other than and, or and unless shows as "then", which ends the visible
        // conditions.
        state.Rows[size_t(joiner)].Joiner = stored == fjOr ? jeOr : stored == fjAnd ? jeAnd
                                            : stored == fjUnless ? jeUnless : jeThen;
        // Once one link is off, the later ones are switched off as well: on, off, on becomes on,
        // off, off.
        chained = chained && rule.NextActionFlags[size_t(joiner)];
        rule.NextActionFlags[size_t(joiner)] = chained;
        state.Rows[size_t(joiner)].AndNext = chained;
    }
    // An account that is not among the choices is shown as "all accounts", and writing the state
    // back then stores an empty name.
    state.Account = IndexOfText(choices.Accounts, rule.AccountName) >= 0 ? rule.AccountName.trimmed()
                                                                          : AllAccountsCaption();
    state.MatchType = rule.WordCharsOnly == 1 ? 1 : 0;
    return state;
}

QString StoredSearchText(const QString& valueText)
{
    if (!valueText.contains(QLatin1String("<%")))
        return valueText;
    // Takes the last "<%" in case the name holds one too. "Blue  <%2%>" yields "%2%", without the
    // angle brackets; if the closing one is missing, the rest of the text is taken.
    const qsizetype open = valueText.lastIndexOf(QLatin1String("<%"));
    const qsizetype close = valueText.indexOf(u'>', open);
    return valueText.mid(open + 1, close < 0 ? -1 : close - open - 1);
}

void WriteRule(const TCreateFilterState& state, const TFilterChoices& choices, TtwFilter& rule)
{
    // Clear would lose the search marker, so it is saved first and put back afterwards.
    const bool search = rule.IsSearch;
    rule.Clear();
    rule.IsSearch = search;
    for (int row = 0; row < kFilterRows; ++row) {
        const TCreateFilterRow& shown = state.Rows[size_t(row)];
        rule.SetFieldFromCaption(row, shown.Field);
        rule.SetValueFromCaption(row, StoredSearchText(shown.Value));
        const TFilterAction kind = ActionKindOfEntry(shown.Action);
        const bool kept = shown.KeptAction && shown.Action == NearestEntry(*shown.KeptAction);
        rule.ActionKinds[size_t(row)] = kept ? *shown.KeptAction : kind;
        // A mark is stored by number, not name: with marks "Red" and "Blue", "Blue" is at index 1
        // and is stored as "2". A kept action's destination is written back as the text shown.
        rule.ActionArguments[size_t(row)] = kind == faMark && !kept
                                                ? QString::number(IndexOfText(choices.MarkNames, shown.Destination) + 1)
                                                : shown.Destination;
        rule.NotFlags[size_t(row)] = shown.NotFound;
        rule.MatchCase[size_t(row)] = shown.CaseSensitive;
    }
    for (int joiner = 0; joiner < kFilterRows - 1; ++joiner) {
        const TCreateFilterRow& shown = state.Rows[size_t(joiner)];
        // The clamp keeps an unexpected entry inside the four-element table.
        rule.Joiners[size_t(joiner)] = TFilterJoiner(kJoinerOfEntry[std::clamp(shown.Joiner, 0, 3)]);
        rule.NextActionFlags[size_t(joiner)] = shown.AndNext;
    }
    const QString account = state.Account.trimmed();
    // All accounts is stored as an empty name. The comparison is with the translated caption, the
    // same text StateOfRule puts in.
    rule.AccountName = account.isEmpty() || account == AllAccountsCaption() ? QString() : account;
    rule.WordCharsOnly = quint8(state.MatchType == 1 ? 1 : 0);
}

// A row is visible while each row before it has a joiner other than "then". With and, then, or,
// two rows show: the first "then" hides the rest whatever they hold.
int VisibleConditionRows(const TCreateFilterState& state)
{
    int rows = 1;
    while (rows < kFilterRows && state.Rows[size_t(rows - 1)].Joiner != jeThen)
        ++rows;
    return rows;
}

// Counts like the condition rows, but follows the chain switches, so the two counts may differ.
int VisibleActionRows(const TCreateFilterState& state)
{
    int rows = 1;
    while (rows < kFilterRows && state.Rows[size_t(rows - 1)].AndNext)
        ++rows;
    return rows;
}

// Looks at visible rows only, so blanks in hidden rows don't keep the user from saving. For
// conditions the field must be filled; an empty value is accepted.
bool RequiredFieldBlank(const TCreateFilterState& state, bool conditionsOnly)
{
    for (int row = 0; row < VisibleConditionRows(state); ++row)
        if (state.Rows[size_t(row)].Field.trimmed().isEmpty())
            return true;
    for (int row = 0; !conditionsOnly && row < VisibleActionRows(state); ++row)
        if (state.Rows[size_t(row)].Destination.trimmed().isEmpty())
            return true;
    return false;
}

// Three rows give 124 + 70 * 2 = 264; row counts outside the valid range are clamped.
int CreateFilterClientHeight(int rows) { return 124 + 70 * (std::clamp(rows, 1, kFilterRows) - 1); }

QRect CreateFilterPosition(const QRect& frame, int clientHeight, const std::optional<QRect>& control,
                           const QRect& mainFrame, const QRect& workArea)
{
    QRect placed = frame;
    // Top plus height is the first line below the area; QRect::bottom() would be one less.
    const int workBottom = workArea.top() + workArea.height();
    if (control) {
        placed.moveTopLeft(CentredOn(*control, frame.size()));
        if (placed.top() < workArea.top())
            placed.moveTop(workArea.top());
        // Adding the client height back gives the outer frame's bottom edge, so it is the whole
        // frame that must end within the work area.
        const int clientTop = placed.top() + frame.height() - clientHeight;
        if (clientTop + clientHeight > workBottom)
            placed.moveTop(workBottom - frame.height());
        return placed;
    }
    placed.moveTopLeft(CentredOn(mainFrame, frame.size()));
    // The right edge is corrected before the left, so a dialog wider than the work area ends up
    // aligned with its left side.
    if (placed.left() + placed.width() > workArea.left() + workArea.width())
        placed.moveLeft(workArea.left() + workArea.width() - placed.width());
    if (placed.left() < workArea.left())
        placed.moveLeft(workArea.left());
    // Limits the top edge, not the bottom: with the area ending at 1000 the top is at most 842,
    // and a tall dialog may reach further down.
    if (placed.top() > workBottom - 158)
        placed.moveTop(workBottom - 158);
    if (placed.top() < workArea.top())
        placed.moveTop(workArea.top());
    return placed;
}

QRect KeepAboveWorkAreaBottom(const QRect& frame, const QRect& workArea)
{
    QRect placed = frame;
    const int workBottom = workArea.top() + workArea.height();
    // A frame at 700 with height 400 and an area from 0 to 1000 moves to 600. One taller than the
    // area stays at its top, keeping the title bar reachable.
    if (placed.top() + placed.height() > workBottom)
        placed.moveTop(std::max(workArea.top(), workBottom - placed.height()));
    return placed;
}

QRect FitWindowInto(const QRect& window, const QRect& dialog)
{
    return {dialog.left() + 4, window.top(), dialog.width() - 8, window.height()};
}
