/*
 * Describes the context menus of the calendar and task grids as plain data. One group of functions
 * lists the entries with captions, shortcuts and pictures; the other works out from a TvdMenuState
 * which entries are visible, enabled and checked. Both state functions start from BaseStates,
 * which applies the caller's visible set, and then lay their own rules over it, so a later rule
 * overrides the set. Nothing is kept between calls.
 */
#include "calendar/model/CvdEventMenuState.h"

namespace {

// The menus' own pictures.
enum { piCut, piCopy, piPaste, piDelete, piPrint, piAttachment };

// An image of -1 means no picture; otherwise it is an index into the pictures listed above.
TvdMenuEntryInfo E(TvdMenuEntry entry, const char* caption, const char* shortcut = "", int image = -1)
{
    return {entry, QString::fromUtf8(caption), QLatin1String(shortcut), image};
}

const TvdMenuEntry kNewEntries[] = {meNew, meNewAllDay, meNewShare, meNewFromTemplate};
const TvdMenuEntry kScaleEntries[] = {meScale60, meScale30, meScale20, meScale15, meScale10, meScale6,
                                      meScale5,  meScale4,  meScale3,  meScale2,  meScale1};
// Hidden while the pointer is on the time bar, where the scale entries are shown instead.
const TvdMenuEntry kItemEntries[] = {meNew,         meNewAllDay, meNewShare,  meNewFromTemplate, meOpen,
                                     meDelete,      meShare,     meAttachments, meView,          meGoToToday,
                                     meGoToDate,    meJump,      meResources, meEditResource};

// Bit i of the set stands for the member with value i: vmiCut is 6, so bit 64 decides meCut.
// Entries with no member in the set, such as the separators, keep their default of visible.
void ApplyVisibleSet(TvdMenuStates& s, TvdVisibleMenuItems set)
{
    for (int i = vmiNew; i <= vmiShare; ++i)
        s[EntryOfVisibleItem(TvdVisibleMenuItem(i))].Visible = set & (1u << i);
}

// What every grid's menu shows before its own rules.
TvdMenuStates BaseStates(const TvdMenuState& state)
{
    TvdMenuStates s;
    ApplyVisibleSet(s, state.Visible);
    s[meClearAll].Visible = false;
    s[meProperties].Visible = false;
    s[meAutoPreview].Visible = false;
    // meEditResource is left out because the visible set already decides it.
    for (TvdMenuEntry e : {meNewResource, meNewResourceFromTemplate, meDeleteResource})
        s[e].Visible = false;
    for (TvdMenuEntry e : kScaleEntries)
        s[e].Visible = false;
    s[meScaleSep].Visible = false;
    s[meHideOffHours].Visible = false;
    return s;
}

} // namespace

// The table must stay in the order of TvdVisibleMenuItem, since the member's value is the index.
// There is no range check, so a new member needs a new row here and a wider kAllMenuItems.
TvdMenuEntry EntryOfVisibleItem(TvdVisibleMenuItem item)
{
    static const TvdMenuEntry kEntries[] = {meNew,       meNewAllDay, meNewShare, meNewFromTemplate, meOpen,
                                            meDelete,    meCut,       meCopy,     mePaste,           meComplete,
                                            meGoToToday, meGoToDate,  meJump,     meView,            meResources,
                                            meEditResource, mePrint,  meAttachments, meShare};
    return kEntries[item];
}

// Counts the steps from meScale60, so meScale60 gives 0, meScale30 gives 1 and meScale15 gives 3.
// TIntervals has to run in the same order as the scale entries, and the result has meaning only
// for meScale60 to meScale1.
TIntervals IntervalsOfScale(TvdMenuEntry entry)
{
    return TIntervals(entry - meScale60);
}

TViewKind ViewKindOfEntry(TvdMenuEntry entry)
{
    switch (entry) {
    case meViewWorkWeek:
        return vk5Days;
    case meViewWeek:
        return vk7Days;
    case meViewMonth:
        return vkMonth;
    case meViewCustom:
        return vkCustom;
    // Covers meView1Day, but also every entry that is not a view, so pass only view entries.
    default:
        return vk1Day;
    }
}

// Positions matter here: TaskMenuEntries cuts this list at index 26 and inserts at index 16.
// Adding, removing or moving an entry before the scales means adjusting both numbers.
QList<TvdMenuEntryInfo> AppointmentMenuEntries()
{
    return {E(meNew, "&New"),
            E(meNewAllDay, "New Allday &Event"),
            E(meNewShare, "New Shared Appointment"),
            E(meNewFromTemplate, "New Appointment from Template...", "Ctrl+T"),
            E(meOpen, "&Open", "Ctrl+O"),
            E(meSep1, "-"),
            E(meCut, "Cu&t", "Ctrl+X", piCut),
            E(meCopy, "&Copy", "Ctrl+C", piCopy),
            E(mePaste, "&Paste", "Ctrl+V", piPaste),
            E(meDelete, "&Delete", "", piDelete),
            E(meClearAll, "Clear All..."),
            E(meSep2, "-"),
            E(meShare, "Share..."),
            E(meComplete, "C&omplete"),
            E(meAttachments, "&Attachments...", "", piAttachment),
            E(meSep3, "-"),
            E(mePrint, "&Print...", "Ctrl+P", piPrint),
            E(meSep4, "-"),
            E(meGoToToday, "&Go to today"),
            E(meGoToDate, "&Go to &date..."),
            E(meJump, "Jump to...", "Ctrl+J"),
            E(meSep5, "-"),
            E(meResources, "&Resources"),
            E(meSep6, "-"),
            E(meView, "&View"),
            E(meProperties, "Properties..."),
            E(meScale60, "60 Minutes"),
            E(meScale30, "30 Minutes"),
            E(meScale20, "20 Minutes"),
            E(meScale15, "15 Minutes"),
            E(meScale10, "10 Minutes"),
            E(meScale6, "6 Minutes"),
            E(meScale5, "5 Minutes"),
            E(meScale4, "4 Minutes"),
            E(meScale3, "3 Minutes"),
            E(meScale2, "2 Minutes"),
            E(meScale1, "1 Minute"),
            E(meScaleSep, "-"),
            E(meHideOffHours, "Hide non-working hours")};
}

QList<TvdMenuEntryInfo> TaskMenuEntries()
{
    QList<TvdMenuEntryInfo> entries = AppointmentMenuEntries();
    // Index 26 is "60 Minutes", so the entries from New to Properties, 0 to 25, stay.
    entries.erase(entries.begin() + 26, entries.end()); // no time scales
    for (TvdMenuEntryInfo& e : entries) {
        if (e.Entry == meView)
            e.Caption = QStringLiteral("TaskPad View");
        else if (e.Entry == meProperties)
            e.Caption = QStringLiteral("TaskPad Settings");
    }
    // Index 16 is Print, so the new entry lands between meSep3 and Print. This works only after
    // the cut above, or at least independently of it, because nothing before 16 has moved.
    entries.insert(16, E(meAutoPreview, "Auto & Preview"));
    return entries;
}

QList<TvdMenuEntryInfo> ResourceMenuEntries()
{
    return {E(meNewResource, "New Resource..."), E(meNewResourceFromTemplate, "New Resource from Template..."),
            E(meEditResource, "Edit Resource..."), E(meDeleteResource, "Delete Selected Resource"),
            E(meResourcesSep, "-")};
}

QList<TvdMenuEntryInfo> DayViewMenuEntries()
{
    return {E(meView1Day, "&1 Day"),        E(meViewWorkWeek, "&Work Week (5 Days)"), E(meViewWeek, "Wee&k (7 Days)"),
            E(meViewMonth, "&Month"),       E(meViewSep, "-"),
            E(meViewCustom, "&Custom Date Range...")};
}

QList<TvdMenuEntryInfo> TaskViewMenuEntries()
{
    return {E(meTaskAll, "&All Tasks"),
            E(meTaskToday, "&Today's Tasks"),
            E(meTaskActive, "A&ctive Tasks for Selected Days"),
            E(meTaskNextSeven, "Ta&sks for Next Seven Days"),
            E(meTaskOverdue, "&Overdue Tasks"),
            E(meTaskCompleted, "Tas&ks Completed on Selected Days"),
            E(meTaskSep, "-"),
            E(meTaskNoDueDates, "Include Tasks with No &Due Dates")};
}

TvdMenuStates AppointmentMenuStates(const TvdMenuState& state)
{
    TvdMenuStates s = BaseStates(state);
    // These run after BaseStates, so Complete stays hidden on the calendar even when the visible
    // set includes it.
    s[meSep1].Visible = false;
    s[meComplete].Visible = false;
    s[meComplete].Checked = state.SelectedComplete;
    // For a grid of another kind only visibility and the Complete check are worked out; the other
    // entries keep their defaults, enabled and unchecked.
    if (!state.DayViewGrid)
        return s;
    // Swaps the appointment entries for the scales. It has to follow BaseStates, which hides the
    // scales and may have shown the others.
    if (state.OnTimeBar) {
        for (TvdMenuEntry e : kScaleEntries)
            s[e].Visible = true;
        s[meScaleSep].Visible = true;
        s[meHideOffHours].Visible = true;
        for (TvdMenuEntry e : kItemEntries)
            s[e].Visible = false;
    }
    const bool selected = state.HasSelection;
    // A read-only selection can still be opened and copied, but not cut, deleted or shared.
    const bool writable = selected && !state.SelectedReadonly;
    // New entries are offered only while nothing is selected.
    for (TvdMenuEntry e : kNewEntries)
        s[e].Enabled = !selected;
    s[meCut].Enabled = writable;
    s[meDelete].Enabled = writable;
    s[meClearAll].Enabled = writable;
    s[meCopy].Enabled = selected;
    s[meOpen].Enabled = selected;
    // Pasting depends on CanPaste alone, with or without a selection.
    s[mePaste].Enabled = state.CanPaste;
    // An appointment that belongs to a series cannot be shared, even if it is writable.
    s[meShare].Enabled = writable && !state.SelectedInSeries;
    s[meAttachments].Enabled = selected && state.SelectedHasAttachments;
    // The five entries map to five different kinds, so at most one is checked: with vkMonth only
    // meViewMonth is.
    for (TvdMenuEntry e : {meView1Day, meViewWorkWeek, meViewWeek, meViewMonth, meViewCustom})
        s[e].Checked = ViewKindOfEntry(e) == state.ViewKind;
    for (TvdMenuEntry e : kScaleEntries)
        s[e].Checked = IntervalsOfScale(e) == state.Intervals;
    s[meHideOffHours].Checked = state.HideOffHours;
    return s;
}

TvdMenuStates TaskMenuStates(const TvdMenuState& state)
{
    TvdMenuStates s = BaseStates(state);
    // The calendar's own entries have no place on the task grid.
    for (TvdMenuEntry e : {meResources, meGoToToday, meGoToDate, meJump, meSep5, meNewAllDay, meNewShare,
                           meNewFromTemplate, meShare, meCut, meCopy, mePaste})
        s[e].Visible = false;
    // The hiding above applies to any grid; the enabling below only to a grid of its own kind.
    if (!state.DayViewGrid)
        return s;
    const bool writable = state.HasSelection && !state.SelectedReadonly;
    s[meOpen].Enabled = state.HasSelection;
    s[meDelete].Enabled = writable;
    s[meClearAll].Enabled = writable;
    // Complete is left to the visible set here, unlike on the calendar, and needs a selected task
    // that is not read-only.
    s[meComplete].Enabled = writable;
    s[meComplete].Checked = state.SelectedComplete;
    s[meAttachments].Enabled = state.HasSelection && state.SelectedHasAttachments;
    return s;
}
