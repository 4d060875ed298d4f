/*
 * Holds the search box's state and turns typing, keys and label clicks into one delayed refresh.
 * ViewTextChange and the restriction setters change Text or Switches and start the host's timer;
 * TimerRefreshTimer then filters the message list, reloads the contacts or opens the default
 * folder, depending on the view. Text that starts with a slash never reaches the filter:
 * RunFocusCommand hands it to the host instead, on Enter or when picked from the history. View,
 * StartTimer, StopTimer and TimerActive are called unchecked and must be bound; the other host
 * callbacks may be empty.
 */
#include "shell/CQuickSearch.h"

#include "foundation/CCommaText.h"
#include "shell/CFocusCommands.h"
#include "shell/CSettingsSections.h"
#include "shell/CViewPages.h"
#include "shell/IMessageListView.h"

namespace {
const int kDefaultInterval = 250;
} // namespace

// Switches.Period indexes this list, and its entries pair up by position with PeriodItemNames: 4
// is "This Week" here and "MenuDays6" there.
const QStringList& PeriodCaptions()
{
    static const QStringList kCaptions{
        QStringLiteral("All"),           QStringLiteral("Today"),          QStringLiteral("Yesterday"),
        QStringLiteral("Two Days Ago"),  QStringLiteral("This Week"),      QStringLiteral("Previous Week"),
        QStringLiteral("Past Two Weeks"), QStringLiteral("This Month"),    QStringLiteral("Previous Month"),
        QStringLiteral("Past Two Months"), QStringLiteral("This Year"),    QStringLiteral("Previous Year")};
    return kCaptions;
}

const QStringList& PeriodItemNames()
{
    static const QStringList kNames{
        QStringLiteral("MenuAllTime"), QStringLiteral("MenuDays0"),   QStringLiteral("MenuDays1"),
        QStringLiteral("MenuDays2"),   QStringLiteral("MenuDays6"),   QStringLiteral("MenuDays7"),
        QStringLiteral("MenuDays14"),  QStringLiteral("MenuDays29"),  QStringLiteral("MenuDays30"),
        QStringLiteral("MenuDays60"),  QStringLiteral("MenuDays364"), QStringLiteral("MenuDays365")};
    return kNames;
}

// --- what the box holds ---

QString TQuickSearch::DisplayFocus() const
{
    return IsCommand() ? QString() : Text;
}

QString TQuickSearch::DisplayFocusCommand() const
{
    return IsCommand() ? Text.mid(1) : QString();
}

IMessageListView* TQuickSearch::List() const
{
    return FHost.List ? FHost.List() : nullptr;
}

bool TQuickSearch::IsFocusEnabled() const
{
    if (FHost.View() != mvMessages)
        return !Text.isEmpty();
    IMessageListView* list = List();
    // The box's text is not passed along here, which is why ToggleContentPresent tests Text as
    // well.
    return list && list->IsFocusEnabled(Switches);
}

TViewSwitches TQuickSearch::ListSwitches() const
{
    TViewSwitches switches = Switches;
    switches.FilterText = DisplayFocus();
    return switches;
}

// --- the delay timer ---

int TQuickSearch::RefreshInterval() const
{
    const int view = FHost.View();
    if (view != mvMessages)
        return RefreshIntervalForView(view);
    IMessageListView* list = List();
    return list ? list->RefreshInterval() : kDefaultInterval;
}

// Stopping first makes each call start the delay anew, so a burst of typing ends in one refresh.
void TQuickSearch::RestartTimer()
{
    FHost.StopTimer();
    FHost.StartTimer(RefreshInterval());
}

void TQuickSearch::TimerRefreshTimer()
{
    FHost.StopTimer();
    SetCommandMode();
    ToggleContentPresent();
    if (IsCommand())
        return;
    const int view = FHost.View();
    if (view == mvContacts) {
        if (FHost.ReloadContacts)
            FHost.ReloadContacts();
    } else if (view != mvMessages) {
        // Blank text must not open a folder: clearing the box restarts the timer in every view.
        if (!Text.trimmed().isEmpty() && FHost.OpenDefaultFolder)
            FHost.OpenDefaultFolder();
    } else if (IMessageListView* list = List())
        list->FilterView(ListSwitches());
    // Opening a folder lets events run: typing meanwhile gets its own turn.
    if (FHost.TimerActive())
        RestartTimer();
}

// --- typing and keys ---

void TQuickSearch::ViewTextChange(const QString& text)
{
    Text = text;
    SetCommandMode();
    // A command filters nothing, so no timer is started; a tick still pending from earlier typing
    // returns early in TimerRefreshTimer.
    if (IsCommand())
        ToggleContentPresent();
    else
        RestartTimer();
}

bool TQuickSearch::EditViewKeyUp(TBoxKey key)
{
    switch (key) {
    case TBoxKey::Up:
    case TBoxKey::Down: FArrowKey = true; return true;
    case TBoxKey::Escape: BtnFilterClearClick(); break;
    case TBoxKey::Enter:
        if (IsCommand())
            RunFocusCommand();
        break;
    case TBoxKey::Space:
        // Expands only when the first blank is also the last character: "/ab " has it at 3 with
        // length 4, while a blank typed among the arguments changes nothing.
        if (IsCommand() && Text.indexOf(u' ') == Text.size() - 1)
            AutoExpandFocusCommand();
        break;
    case TBoxKey::Other: break;
    }
    return false;
}

bool TQuickSearch::RunFocusCommand()
{
    const QString command = DisplayFocusCommand();
    if (command.isEmpty())
        return false;
    if (FHost.ProcessCommand && FHost.ProcessCommand(command))
        return true;
    // The red border stays until the next tick.
    Border = TBoxBorder::Failed;
    FHost.StopTimer();
    FHost.StartTimer(RefreshInterval());
    return false;
}

bool TQuickSearch::AutoExpandFocusCommand()
{
    QString name = Text.trimmed();
    if (ExpandFocusCommand(name) < 0 || name.isEmpty())
        return false;
    const qsizetype blank = Text.indexOf(u' ');
    // A blank before the end means arguments follow, as in "/ab c" with the blank at 3 and the
    // last index 4; rewriting the text would drop them.
    if (blank >= 0 && blank != Text.size() - 1)
        return false;
    Text = QLatin1Char('/') + name + QLatin1Char(' ');
    return true;
}

// --- look ---

void TQuickSearch::SetCommandMode()
{
    // An open drop-down keeps its own border; otherwise this is what clears the red of a failed
    // command.
    if (!PopupOpen)
        Border = TBoxBorder::Normal;
}

void TQuickSearch::ToggleContentPresent()
{
    const bool content = IsFocusEnabled() || !Text.isEmpty();
    // Flips the cover only when it disagrees with the content; with focus it stays as it is, since
    // EditViewEnter hid it.
    if (CoverVisible == content && !Focused)
        CoverVisible = !content;
    ClearVisible = content;
}

// --- entering and leaving ---

void TQuickSearch::EditViewEnter()
{
    Focused = true;
    CoverVisible = false;
    StripVisible = true;
}

void TQuickSearch::EditViewExit()
{
    Focused = false;
    // Up and Down ask for the drop-down, so the next exit leaves text, strip and history
    // untouched, once.
    if (FArrowKey) {
        FArrowKey = false;
        return;
    }
    const QString text = Text.trimmed();
    if (text.isEmpty())
        UnfocusEditView();
    else
        AddToHistory(text);
}

void TQuickSearch::UnfocusEditView()
{
    Text.clear();
    // Text is cleared before this test, as outside the message view any text would count as a
    // restriction.
    const bool restricted = IsFocusEnabled();
    CoverVisible = !restricted;
    StripVisible = restricted;
}

// --- history ---

void TQuickSearch::ShowFocusPopup()
{
    PopupOpen = true;
    EditViewEnter();
    Border = TBoxBorder::Popup;
}

void TQuickSearch::HideFocusPopup()
{
    PopupOpen = false;
    EditViewExit();
    Border = TBoxBorder::Normal;
}

void TQuickSearch::LoadHistory(const QString& commaText)
{
    History = CommaTextToList(commaText);
    History.removeAll(QString());
}

void TQuickSearch::AddToHistory(const QString& text)
{
    if (History.contains(text))
        return;
    History << text;
    StoreHistory();
}

void TQuickSearch::StoreHistory()
{
    if (FHost.StoreHistory)
        FHost.StoreHistory(History.isEmpty() ? QString() : ListToIniCommaText(History));
}

// With three entries, deleting 1 returns 1, the entry that moved up, and deleting 2 returns 1, the
// new last; deleting the only entry returns -1.
int TQuickSearch::DeleteHistoryEntry(int index)
{
    if (index < 0 || index >= History.size())
        return index < History.size() ? index : int(History.size()) - 1;
    History.removeAt(index);
    StoreHistory();
    return std::min(index, int(History.size()) - 1);
}

void TQuickSearch::ChooseHistoryEntry(int index)
{
    if (index < 0 || index >= History.size())
        return;
    ViewTextChange(History[index]);
    if (IsCommand())
        RunFocusCommand();
    HideFocusPopup();
}

void TQuickSearch::ClearHistory()
{
    History.clear();
    StoreHistory();
}

// --- restrictions ---

void TQuickSearch::BtnFilterClearClick()
{
    ClearVisible = false;
    // InsideSubFolders is kept as set; its label is merely disabled once nothing narrows the list.
    Switches.AllUnread = false;
    Switches.WithAttachments = false;
    Switches.Mark = 0;
    Switches.Period = 0;
    Text.clear();
    RestartTimer();
    if (!Focused)
        UnfocusEditView();
}

void TQuickSearch::ToggleUnread()
{
    Switches.AllUnread = !Switches.AllUnread;
    RestartTimer();
}

void TQuickSearch::ToggleAttachments()
{
    Switches.WithAttachments = !Switches.WithAttachments;
    RestartTimer();
}

void TQuickSearch::ToggleSubFolders()
{
    Switches.InsideSubFolders = !Switches.InsideSubFolders;
    RestartTimer();
}

void TQuickSearch::SetPeriod(int period)
{
    // Out-of-range values fall back to 0, no period; SetFilterButtons indexes the captions with
    // the stored value unchecked.
    Switches.Period = period >= 0 && period < kPeriodCount ? period : 0;
    RestartTimer();
}

void TQuickSearch::SetMark(int mark)
{
    // Marks count from 1 and 0 means none, so kMarkCount itself is valid and SetFilterButtons
    // reads entry mark - 1.
    Switches.Mark = mark >= 0 && mark <= kMarkCount ? mark : 0;
    RestartTimer();
}

QList<TFilterLabelLook> TQuickSearch::SetFilterButtons(const TMarksSettings& marks) const
{
    QList<TFilterLabelLook> looks(flCount);
    looks[flUnread] = {QStringLiteral("All Unread"), Switches.AllUnread};
    looks[flAttachments] = {QStringLiteral("With Attachments"), Switches.WithAttachments};
    const int period = Switches.Period;
    looks[flPeriod] = {period == 0 ? QStringLiteral("For Period...") : PeriodCaptions()[period], period != 0};
    if (const int mark = Switches.Mark)
        looks[flMark] = {marks.Desc[mark - 1], true, true, marks.Col[mark - 1]};
    else
        looks[flMark] = {QStringLiteral("Marked As..."), false};
    // DisplayFocus is empty for a command, so in the message view "/ab" alone does not enable the
    // sub-folder label.
    const bool narrowed = IsFocusEnabled() || !DisplayFocus().isEmpty();
    looks[flSubFolders] = {QStringLiteral("Inside Sub-Folders"), narrowed && Switches.InsideSubFolders, narrowed};
    return looks;
}
