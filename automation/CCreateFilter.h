// The Create Filter dialog as plain values: what each of its six rows shows,
// the choices of its boxes, which rows are visible, the rule it writes back
// and where it is placed. The dialog only moves these values to and from its
// controls.
#pragma once
#include "automation/CtwFilter.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The joiner boxes list "then", "and", "or", "unless" in this order.
enum TJoinerEntry : int { jeThen = 0, jeAnd = 1, jeOr = 2, jeUnless = 3 };

// What the boxes of one row show. Fixed boxes hold one of their choices
// (empty: none chosen); editable boxes hold any text.
struct TCreateFilterRow {
    QString Field;
    QString Value;
    bool CaseSensitive = false;
    bool NotFound = false;
    int Joiner = jeThen; // to the next row (rows 1 to 5)
    int Action = 1;      // entry of the action list
    QString Destination;
    bool AndNext = false; // chains the next action row (rows 1 to 5)
    // A stored action the list does not offer (scriptonly, score, junk) is
    // shown as the nearest entry and kept while that entry stays chosen.
    std::optional<TFilterAction> KeptAction;
};

struct TCreateFilterState {
    std::array<TCreateFilterRow, kFilterRows> Rows;
    QString Account; // "all accounts" for none
    int MatchType = 0;
};

// What the boxes offer: the program's lists as they are now.
struct TFilterChoices {
    QStringList Accounts; // enabled accounts
    QStringList MarkNames;
    QStringList Scripts;
    QStringList Templates;
    QStringList Books;
    QStringList Groups;
    QStringList Calendars;
    // The first message selected in the message list, if any.
    bool HasSelection = false;
    QString SelectedSender;    // bare address
    QString SelectedRecipient; // bare address
    QString SelectedSubject;
};

// A box's choices and style.
struct TBoxChoices {
    QStringList Items;
    bool Editable = true;
    bool Enabled = true;
    // Dropping the box down opens the mailbox picker instead of a list.
    bool MailboxPicker = false;
    // Chosen after filling: -1 none.
    int Selected = -1;
};

QStringList CreateFilterFieldCaptions();
QStringList CreateFilterActionCaptions();
QStringList JoinerCaptions();
QString AllAccountsCaption();
// The localised single choice of actions that act on the message itself.
QString ThisMessageCaption();

// The stored kind of an action entry, and the entry of a kind (-1 when not offered).
TFilterAction ActionKindOfEntry(int entry);
int ActionEntryOfKind(TFilterAction kind);

// The search-value choices for a field box text (cbHeader1Change).
TBoxChoices SearchValueChoices(const QString& fieldText, const TFilterChoices& choices);
// The destination choices of an action entry (cbAction1Change).
TBoxChoices DestinationChoices(int actionEntry, const TFilterChoices& choices);
// The "Marked as" choice of mark n (1-based): its name, two spaces and "<%n%>".
QString MarkedAsChoice(const QStringList& markNames, int mark);

// FillFilterValues: the rule shown; its "and" switches are made consecutive
// in the rule itself.
TCreateFilterState StateOfRule(TtwFilter& rule, const TFilterChoices& choices);
// The Cancel-free part of BtnOKClick: writes the state into the rule. The
// rule's search marker stays; Enabled becomes true.
void WriteRule(const TCreateFilterState& state, const TFilterChoices& choices, TtwFilter& rule);
// A required field of a visible row is blank; a search has no actions to require.
bool RequiredFieldBlank(const TCreateFilterState& state, bool conditionsOnly = false);
// The search text stored for a value box text: the part inside "<...>" when
// it holds "<%", else the text.
QString StoredSearchText(const QString& valueText);

int VisibleConditionRows(const TCreateFilterState& state);
int VisibleActionRows(const TCreateFilterState& state);
// 124 for one row, 70 more for each further row.
int CreateFilterClientHeight(int rows);

// SetPosition on rectangles: frame is the dialog's outer rectangle, client
// its client height; with a control (global rectangle) centred on it, else on
// the main frame, then kept in the work area.
QRect CreateFilterPosition(const QRect& frame, int clientHeight, const std::optional<QRect>& control,
                           const QRect& mainFrame, const QRect& workArea);
// After a height change: moved up so that it ends at the work area's bottom.
QRect KeepAboveWorkAreaBottom(const QRect& frame, const QRect& workArea);
// The fit of another window: its left edge 4 pixels right of ours, 8 pixels
// narrower, its top and height kept.
QRect FitWindowInto(const QRect& window, const QRect& dialog);
