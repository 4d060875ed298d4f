// The calendar grids' context menus as data: which entries they hold, and
// which are shown, enabled and checked for the grid's state when the menu
// pops up. The windows side builds the menus from this.
#pragma once
#include "calendar/model/CvdTypes.h"
#include "calendar/model/IvdDayView.h"

#include <QList>
#include <QString>

// The members of the visible-item set, in their order.
enum TvdVisibleMenuItem {
    vmiNew, vmiNewAllDay, vmiNewShare, vmiNewFromTemplate, vmiOpen, vmiDelete, vmiCut, vmiCopy, vmiPaste,
    vmiComplete, vmiGoToToday, vmiGoToDate, vmiJump, vmiView, vmiResources, vmiEditResource, vmiPrint,
    vmiAttachment, vmiShare
};
using TvdVisibleMenuItems = unsigned;
constexpr TvdVisibleMenuItems kAllMenuItems = (1u << 19) - 1;
constexpr TvdVisibleMenuItems MenuItemBit(TvdVisibleMenuItem item) { return 1u << item; }

// Every entry of the menus; separators carry their own ids.
enum TvdMenuEntry {
    meNew, meNewAllDay, meNewShare, meNewFromTemplate, meOpen, meSep1, meCut, meCopy, mePaste, meDelete, meClearAll,
    meSep2, meShare, meComplete, meAttachments, meSep3, meAutoPreview, mePrint, meSep4, meGoToToday, meGoToDate,
    meJump, meSep5, meResources, meSep6, meView, meProperties,
    // "&Resources"
    meNewResource, meNewResourceFromTemplate, meEditResource, meDeleteResource, meResourcesSep,
    // "&View" of the day view
    meView1Day, meViewWorkWeek, meViewWeek, meViewMonth, meViewSep, meViewCustom,
    // the time bar's scales, 60 minutes down to 1, then its switch
    meScale60, meScale30, meScale20, meScale15, meScale10, meScale6, meScale5, meScale4, meScale3, meScale2,
    meScale1, meScaleSep, meHideOffHours,
    // "TaskPad View" of the task grid
    meTaskAll, meTaskToday, meTaskActive, meTaskNextSeven, meTaskOverdue, meTaskCompleted, meTaskSep,
    meTaskNoDueDates,
    meEntryCount
};

struct TvdMenuEntryInfo {
    TvdMenuEntry Entry;
    QString Caption; // "-" for a separator
    QString Shortcut;
    int Image = -1; // in the menu's own pictures: cut, paste, copy, delete, print, attachment
};

// The entries of the top level of a menu in order, and of its submenus.
QList<TvdMenuEntryInfo> AppointmentMenuEntries();
QList<TvdMenuEntryInfo> TaskMenuEntries();
QList<TvdMenuEntryInfo> ResourceMenuEntries();
QList<TvdMenuEntryInfo> DayViewMenuEntries();
QList<TvdMenuEntryInfo> TaskViewMenuEntries();

// What the grid shows when the menu pops up.
struct TvdMenuState {
    bool DayViewGrid = true; // the menu belongs to a grid of its kind
    bool OnTimeBar = false;
    bool HasSelection = false;
    bool SelectedReadonly = false;
    bool SelectedInSeries = false;
    bool SelectedHasAttachments = false;
    bool SelectedComplete = false;
    bool CanPaste = false;
    TViewKind ViewKind = vk1Day;
    TIntervals Intervals = Min30;
    bool HideOffHours = false;
    TvdVisibleMenuItems Visible = kAllMenuItems;
};

struct TvdMenuEntryState {
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
};

struct TvdMenuStates {
    TvdMenuEntryState Entries[meEntryCount];
    const TvdMenuEntryState& operator[](TvdMenuEntry e) const { return Entries[e]; }
    TvdMenuEntryState& operator[](TvdMenuEntry e) { return Entries[e]; }
};

// The day view's menu and the task grid's menu for a state.
TvdMenuStates AppointmentMenuStates(const TvdMenuState& state);
TvdMenuStates TaskMenuStates(const TvdMenuState& state);
// The entry a set member stands for.
TvdMenuEntry EntryOfVisibleItem(TvdVisibleMenuItem item);
TIntervals IntervalsOfScale(TvdMenuEntry entry);
TViewKind ViewKindOfEntry(TvdMenuEntry entry);
