/*
 * Passes the frame's requests on to the list form: switches are copied into the list's View, then
 * the list filters itself by them. Showing an entry goes through the list's rows and its host. The
 * adapter holds only a reference, so the list must outlive it.
 */
#include "mail/ui/CListView.h"

#include "mail/ui/FIndex.h"
#include "mail/ui/IMessageListHost.h"

namespace {

// The period items are in the order of the list's time ranges.
void TakeSwitches(TListViewSwitches& view, const TViewSwitches& switches)
{
    view.FocusText = switches.FilterText;
    view.AllUnread = switches.AllUnread;
    view.WithAttachments = switches.WithAttachments;
    view.InsideSubFolders = switches.InsideSubFolders;
    view.MarkFilter = switches.Mark;
    // A period outside the known ranges falls back to trAll, so the cast yields only listed
    // values.
    view.Range = switches.Period >= trAll && switches.Period <= trPreviousYear ? TTimeRange(switches.Period) : trAll;
}

} // namespace

void TListView::FilterView(const TViewSwitches& switches)
{
    TakeSwitches(FList.View, switches);
    FList.FilterView(true);
}

void TListView::ChooseAccounts(const QStringList& accounts)
{
    FList.View.ChosenAccounts = accounts;
    FList.FilterView(true);
}

bool TListView::IsFocusEnabled(const TViewSwitches& switches) const
{
    // The list's own rule over the given switches; its shown switches stay.
    const TListViewSwitches shown = FList.View;
    // The switches are swapped in just for the question and put back before returning.
    // ChosenAccounts is not among them, so the accounts chosen last still count.
    TakeSwitches(FList.View, switches);
    const bool enabled = FList.IsFocusEnabled();
    FList.View = shown;
    return enabled;
}

int TListView::RefreshInterval() const
{
    return FList.RefreshInterval;
}

bool TListView::ContainsItem(const TIndexItem* item) const
{
    return FList.ContainsItem(item);
}

void TListView::ShowItem(TIndexItem* item)
{
    TIndexRow* row = FList.GetTreeItem(item);
    // An entry without a row in the list is left alone: neither selection nor preview changes.
    if (!row)
        return;
    FList.SelectOnly(row);
    FList.Host().OpenInPreview(item, true);
}
