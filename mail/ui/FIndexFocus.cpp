// The message list: the focus filter, the view switches and quick searches.
#include "foundation/CDateTime.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/ui/CListItems.h"
#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"
#include "shell/CMainSettings.h"
#include "shell/IClock.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {

// Decides which entries the list shows and which row is selected afterwards. GenerateFocusTerms
// splits the focus text, FindFocusText matches the terms against an entry, and IsFocused combines
// the result with the view switches. FocusView runs this over ItemList, hides, reveals or adds
// rows, and lets ShowChosenRow settle the selection and the preview. Quick searches write a focus
// text in the same syntax and go through FilterView. FocusTerms must be rebuilt from
// View.FocusText before entries are tested, as FocusView does.
struct TFocusPrefix {
    const char16_t* Prefix;
    int Code;
};

// The codes serve as bit numbers in the entry's FocusMask, so a match in From sets 1 << 2. No
// prefix begins with another, so the first hit in FindFocusText is the only one.
constexpr TFocusPrefix kPrefixes[] = {
    {u"subject:", 1}, {u"from:", 2}, {u"to:", 5}, {u"user1:", 7}, {u"user2:", 8},
    {u"user3:", 9}, {u"status:", 10}, {u"level:", 11}, {u"folder:", 12},
};

// A code in kPrefixes must also stand here and in the field switch of FindFocusText, or no field
// is tried for its prefix.
constexpr int kFieldOrder[] = {1, 2, 5, 7, 8, 9, 10, 11, 12};

QDate DayOf(TDateTime value)
{
    // The whole part counts days from 30 December 1899 and the fraction is the time of day:
    // 45292.75 is 1 January 2024 at 18:00, and floor keeps the day.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(value)));
}

QDate MondayOf(QDate day) { return day.addDays(1 - day.dayOfWeek()); }

bool SameMonth(QDate a, QDate b) { return a.year() == b.year() && a.month() == b.month(); }

} // namespace

// Terms are appended, so the caller clears the list first. "a and b or c" gives a, b and c with Or
// set on c alone. A connector at the very end adds no empty term, because the loop stops there.
void TFrmIndex::GenerateFocusTerms(const QString& text, TFocusTerms& terms)
{
    static const QString kAnd = QStringLiteral(" and ");
    static const QString kOr = QStringLiteral(" or ");
    bool joinedByOr = false;
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype a = text.indexOf(kAnd, p, Qt::CaseInsensitive);
        const qsizetype o = text.indexOf(kOr, p, Qt::CaseInsensitive);
        // With both connectors ahead the nearer one splits, even when it
        // begins right here (an empty term); alone, one must lie beyond here.
        bool isOr;
        qsizetype at;
        if (a >= 0 && o >= 0) {
            isOr = o < a;
            at = isOr ? o : a;
        } else if (a > p) {
            isOr = false;
            at = a;
        } else if (o > p) {
            isOr = true;
            at = o;
        } else {
            terms.append({text.mid(p), joinedByOr});
            return;
        }
        terms.append({text.mid(p, at - p), joinedByOr});
        joinedByOr = isOr;
        p = at + (isOr ? kOr : kAnd).size();
    }
}

// Zero means no match. Otherwise bit 0 is set along with a bit for each field hit: "from:ann"
// found in From gives 4 | 1 = 5. A term without a prefix is tried in every field, status and level
// included.
int TFrmIndex::FindFocusText(TIndexItem* item, const TFocusTerms* terms) const
{
    if (!item)
        return 0;
    if (!terms)
        terms = &FocusTerms;
    const TtwMailbox* box = MailboxOf(item);
    // One letter per state, none shared, so that "status:u" works as a plain substring test: an
    // unread, tagged entry with an attachment reads "UAT".
    QString status = item->Unread ? QStringLiteral("U") : QStringLiteral("R");
    status += item->HasAttachment ? u'A' : u'N';
    if (item->Tagged)
        status += u'T';
    // Just the shown folder lacks the "!", so "level:!" matches everything outside it; a depth of
    // 2 gives "!*2".
    QString location = QStringLiteral("!*");
    if (box && box == CurrentMailbox)
        location = QStringLiteral("*");
    else if (const int depth = DepthBelow(box, CurrentMailbox); depth > 0)
        location += QString::number(depth);
    const auto field = [&](int code) -> QString {
        switch (code) {
        case 1: return item->Subject;
        case 2: return item->From;
        case 5: return item->To;
        case 7: return item->GetUserColumn(0);
        case 8: return item->GetUserColumn(1);
        case 9: return item->GetUserColumn(2);
        case 10: return status;
        case 11: return location;
        case 12: return box ? box->GetDisplayName() : QString();
        default: return {};
        }
    };

    QString accumulated;
    int mask = 0;
    int running = 0;
    for (qsizetype t = 0; t < terms->size(); ++t) {
        const TFocusTerm& term = terms->at(t);
        if (term.Text.isEmpty())
            continue;
        int code = 0;
        QString value = term.Text;
        for (const TFocusPrefix& prefix : kPrefixes) {
            const QString p = QString::fromUtf16(prefix.Prefix);
            if (term.Text.startsWith(p, Qt::CaseInsensitive)) {
                code = prefix.Code;
                value = term.Text.mid(p.size());
                break;
            }
        }
        for (int c : kFieldOrder) {
            if ((code && code != c) || value.isEmpty() || !field(c).contains(value, Qt::CaseInsensitive))
                continue;
            if (!accumulated.contains(value, Qt::CaseInsensitive))
                accumulated += u';' + value;
            mask |= 1 << c;
        }
        // A prefix typed alone, such as "from:", has an empty value and matches no field. The
        // probe is then the whole term, since an empty text is contained in any other and would
        // count as found.
        const QString probe = code && !value.isEmpty() ? value : term.Text;
        const int result = accumulated.contains(probe, Qt::CaseInsensitive) ? (mask | 1) : 0;
        // Joined strictly from left to right, without precedence: "a or b and c" means (a or b)
        // and c. A failed "and" clears the bits gathered so far, but a later "or" can still
        // succeed.
        if (t == 0 || term.Or)
            running |= result;
        else
            running = result == 0 || running == 0 ? 0 : (running | result);
    }
    return running;
}

bool TFrmIndex::FocusTextActive() const
{
    return !View.FocusText.isEmpty() && !View.FocusText.startsWith(u'/');
}

bool TFrmIndex::IsFocusEnabled() const
{
    return View.AllUnread || View.WithAttachments || View.MarkFilter != 0 || View.Range != trAll;
}

bool TFrmIndex::ShowingAllItems() const
{
    return !FocusTextActive() && !IsFocusEnabled() && View.ChosenAccounts.isEmpty();
}

bool TFrmIndex::InTimeRange(TTimeRange range, TDateTime date, TDateTime now)
{
    const QDate d = DayOf(date);
    const QDate today = DayOf(now);
    const QDate monday = MondayOf(today);
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (range) {
    case trAll: return true;
    case trToday: return d == today;
    case trYesterday: return d == today.addDays(-1);
    case trTwoDaysAgo: return d == today.addDays(-2);
    case trThisWeek: return d >= monday && d < monday.addDays(7);
    case trPreviousWeek: return d >= monday.addDays(-7) && d < monday;
    // Weeks run from Monday to Sunday and include days still to come. With today 10 January 2024,
    // a Wednesday, this covers 1 to 14 January.
    case trPastTwoWeeks: return d >= monday.addDays(-7) && d < monday.addDays(7);
    case trThisMonth: return SameMonth(d, today);
    case trPreviousMonth: return SameMonth(d, firstOfMonth.addMonths(-1));
    case trPastTwoMonths: return SameMonth(d, today) || SameMonth(d, firstOfMonth.addMonths(-1));
    case trThisYear: return d.year() == today.year();
    case trPreviousYear: return d.year() + 1 == today.year();
    }
    return false;
}

bool TFrmIndex::IsFocused(TIndexItem* item) const
{
    if (!item)
        return false;
    // Cleared first, so that an entry rejected early, or shown without a filter, keeps no bits of
    // an earlier search.
    item->FocusMask = 0;
    if (item->Deleted)
        return false;
    const bool own = CurrentMailbox && ListedMailboxOf(item) == CurrentMailbox;
    if (ShowingAllItems())
        return own;
    if (!own && !View.InsideSubFolders)
        return false;
    item->FocusMask = FindFocusText(item, &FocusTerms);
    if (FocusTextActive() && item->FocusMask == 0)
        return false;
    // A read entry stays in the unread view while its thread holds an unread one.
    if (View.AllUnread && !item->Unread && !item->HasUnreadInThread(FRows))
        return false;
    if (View.WithAttachments && !item->HasAttachment)
        return false;
    if (View.MarkFilter >= 1 && View.MarkFilter <= 8 && item->Mark != View.MarkFilter)
        return false;
    if (View.Range != trAll) {
        const TDateTime now = FClock->Now();
        // Either date may fit: a message sent yesterday and delivered today passes for both days.
        if (!InTimeRange(View.Range, item->Date, now) && !InTimeRange(View.Range, item->DeliveryDate, now))
            return false;
    }
    if (!View.ChosenAccounts.isEmpty() && !(own && View.ChosenAccounts.contains(item->Account)))
        return false;
    return true;
}

void TFrmIndex::FocusView(bool saveSelection)
{
    if (!CurrentMailbox || ItemList.isEmpty())
        return;
    TListSection& folder = FColumns.Section(lcFolder);
    if (!ShowingAllItems() || CurrentMailbox->Virtual || CurrentMailbox->MailboxType == mtSearch) {
        folder.Visible = true;
        if (folder.Width < 4)
            folder.Width = 60;
    }
    FocusTerms.clear();
    if (FocusTextActive())
        GenerateFocusTerms(View.FocusText, FocusTerms);
    // Taken before rows are hidden, so that ShowChosenRow can look for a neighbour of the row that
    // was selected.
    TIndexRow* remembered = GetSelectedTreeItem();
    if (saveSelection)
        SaveSelectedStates();
    BeginUpdate();
    for (TIndexItem* item : std::as_const(ItemList)) {
        item->Hidden = !IsFocused(item);
        TIndexRow* row = RowOfItem(item);
        if (row && row->Hidden != item->Hidden) {
            row->Hidden = item->Hidden;
            FRows.StructureChanged = true;
        } else if (!row && !item->Hidden && ShouldIndex(item)) {
            // An entry filtered out when the rows were made may have none yet. It gets one at the
            // top level, and the thread lookup is dropped because the set of rows has changed.
            FRows.Add(item, nullptr, false)->Expanded = false;
            FLookup.Invalidate();
        }
    }
    RestoreSelectedStates();
    // Rows made anew (threading switched) had no selection to remember yet:
    // the restored one names the row, or a second row would be chosen beside it.
    if (!remembered)
        remembered = GetSelectedTreeItem();
    EnsureOneSelected();
    EndUpdate();
    ShowChosenRow(remembered);
    FHost->UpdateStatusBar();
    ScrollSelectedIntoView();
}

void TFrmIndex::ShowChosenRow(TIndexRow* remembered)
{
    TIndexRow* chosen = nullptr;
    if (TIndexRows::IsShown(remembered)) {
        FHost->Rewrite();
        chosen = remembered;
    } else {
        // The nearest shown row below takes over. If there is none, AddToTop picks the first shown
        // row, otherwise the last.
        for (TIndexRow* r = remembered ? FRows.Next(remembered) : nullptr; r && !chosen; r = FRows.Next(r))
            if (TIndexRows::IsShown(r))
                chosen = r;
        if (!chosen)
            chosen = FSettings.Program.AddToTop ? GetFirstVisibleTreeItem() : GetLastVisibleTreeItem();
    }
    LockRows();
    RowStatesChanged();
    // Another row takes the place of the remembered one (filtered out, or
    // under a thread just made and closed): it is the one chosen, or the row
    // left behind stays selected beside the one shown.
    if (chosen != remembered)
        FRows.ForEach([](TIndexRow* r) { r->Selected = false; });
    FRows.Focused = chosen;
    if (chosen)
        chosen->Selected = true;
    UnlockRows();
    if (chosen)
        FHost->OpenInPreview(chosen->Data, false);
    else
        FHost->ClearMessageWindow(true);
}

void TFrmIndex::FilterView(bool saveSelection)
{
    QuickSearchChecked = -1;
    FocusView(saveSelection);
}

QString TFrmIndex::QuickSearchText(int search) const
{
    const TIndexItem* item = GetSelected();
    // Relies on the order of TQuickSearch: the searches from qsUnread on have fixed texts and need
    // no entry, those before it read one.
    if (!item && search < qsUnread)
        return {};
    switch (search) {
    case qsThread: return QStringLiteral("subject:") + StripSubjectPrefix(item->Subject);
    case qsSender: return GetEmailAddress(item->From);
    case qsFromSender: return QStringLiteral("from:") + GetEmailAddress(item->From);
    case qsSameDate: return QLocale().toString(DayOf(item->Date), QLocale::ShortFormat);
    case qsSentTo: return GetEmailAddress(item->To);
    case qsPriority: return QString::number(item->Priority);
    case qsUnread: return QStringLiteral("status:u");
    case qsAttachment: return QStringLiteral("status:a");
    default: return {};
    }
}

void TFrmIndex::MenuDisplay1Click(int search)
{
    const QString text = QuickSearchText(search);
    if (text.isEmpty())
        return;
    // Choosing a search whose text is already set clears the filter, so the same command switches
    // it on and off.
    View.FocusText = text.trimmed() == View.FocusText.trimmed() ? QString() : text;
    FHost->SetFocusText(View.FocusText);
    FilterView(true);
    // Must follow FilterView, which resets the check mark to -1.
    QuickSearchChecked = View.FocusText.isEmpty() ? -1 : search;
}

int TFrmIndex::QuickSearchOfColumn(int column)
{
    switch (column) {
    case lcSubject: return qsThread;
    case lcFrom: return qsSender;
    case lcSent: return qsSameDate;
    case lcTo: return qsSentTo;
    case lcStatus: return qsUnread;
    case lcAttachment: return qsAttachment;
    case lcPriority: return qsPriority;
    default: return -1;
    }
}

void TFrmIndex::IndexTreeClick(int column, bool alt)
{
    if (!alt) {
        FHost->OpenSelectedInPreview(false);
        return;
    }
    SaveSelectedStates();
    RestoreSelectedStates();
    // A column without a quick search gives -1, as 0 is a real search, qsThread.
    if (const int search = QuickSearchOfColumn(column); search >= 0)
        MenuDisplay1Click(search);
}
