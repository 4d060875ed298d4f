// What the calendar model reads from and calls on the day view that shows it.
// The views implement these one layer up; the model never sees a widget.
#pragma once
#include "calendar/model/CvdTypes.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class TvdAppointment;
class TvdCustomEvent;
class TvdResource;

// vk1Day, vk5Days and vkCustom lay out one column per day and one row per
// slot; vk7Days and vkMonth are cell pages.
enum TViewKind { vk1Day, vk5Days, vkCustom, vk7Days, vkMonth };
inline bool IsTimeSlotKind(TViewKind kind) { return kind == vk1Day || kind == vk5Days || kind == vkCustom; }

enum TvdDayViewOption : unsigned { dvoGradientFill = 1, dvoApptShadow = 2, dvoApptNavigateWrap = 4 };
using TvdDayViewOptions = unsigned;

// One locked, active time block as the conflict check sees it.
struct TvdTimeBlockSpan {
    QString ID;
    bool AllResources = false;
    QString StartTime;
    QString EndTime;
};

// The time blocks of a view; the blocks themselves live with the series code.
class IvdTimeBlockList {
public:
    virtual ~IvdTimeBlockList() = default;
    virtual bool Active() const = 0;
    // The locked and active blocks over start..end.
    virtual QList<TvdTimeBlockSpan> LockedBlocks(TDateTime start, TDateTime end) const = 0;
};

class IDayViewControl {
public:
    virtual ~IDayViewControl() = default;
    // The per-event hooks, called after the collection's own events.
    virtual void DoBeforeCreate(bool& canCreate) = 0;
    virtual void DoAfterCreate(TvdAppointment* item) = 0;
    virtual void DoBeforeEdit(TvdAppointment* item, bool& allow) = 0;
    virtual void DoAfterEdit(TvdAppointment* item) = 0;
    virtual void DoBeforeDelete(TvdAppointment* item, bool& allow) = 0;
    virtual void DoAfterDelete() = 0;
    virtual void DoRescheduling(TvdAppointment* item, bool& allow, TDateTime newStart, TDateTime newEnd) = 0;
    virtual void DoRescheduled(TvdAppointment* item) = 0;
    virtual void DoBeforeShowEditor(TvdAppointment* item, bool& handled, bool& saveChanges) = 0;
    virtual void DoBeforeResourceChange(TvdAppointment* item, TvdResource* oldResource, TvdResource* newResource,
                                        bool& allow) = 0;
    virtual void DoAfterResourceChange(TvdAppointment* item) = 0;

    virtual TDateTime ControlDate() const = 0;
    virtual bool Loading() const = 0;
    virtual TvdDayViewOptions DayViewOptions() const = 0;
    virtual bool KeepColorForAllDayEvent() const = 0;
    virtual bool ConfirmDelete() const = 0;
    virtual IvdTimeBlockList* TimeBlockList() const = 0;
    // Scrolls one step up (-1) or down (1) while dragging; whether it scrolled.
    virtual bool DragScroll(int direction) = 0;
    virtual void DragDrop(QPoint position) = 0;
    virtual void DragOver(QPoint position, bool& accept) = 0;
    virtual void ResourceVisibilityChanged() = 0;
    virtual void SetActiveResource(TvdResource* resource) = 0;
    virtual void SetBusy(bool busy) = 0;
    // Selects the appointment in the grid of its calendar and shows it.
    virtual void SelectAppointment(TvdAppointment* item) = 0;
};

// A box as the owner may draw it instead; Canvas is the forms side's painter.
struct TvdApptDrawInfo {
    TvdAppointment* Item = nullptr;
    QRect ItemRect;
    QRect TextRect;
    void* Canvas = nullptr;
    QString Text;
    QString Notes;
    bool ShowNotes = true;
    bool Handled = false;
};

class IDayViewGrid {
public:
    virtual ~IDayViewGrid() = default;
    virtual TViewKind ViewKind() const = 0;
    bool IsTimeSlotView() const { return IsTimeSlotKind(ViewKind()); }
    // The forms side's canvas and image list; opaque here.
    virtual void* Canvas() const = 0;
    virtual void* ImageList() const = 0;
    // Row of the first slot at or after the time, from the first shown slot; -1 for "".
    virtual int TimeToRow(const QString& timeText, bool endTime) const = 0;
    virtual int RowCount() const = 0;
    // The vertical span (top and height) of rows first..last in a time-slot view.
    virtual QRect RowSpan(int firstRow, int lastRow) const = 0;
    virtual QString GetFirstSlotTime() const = 0;
    virtual QString GetEndOfDayTime() const = 0;
    // The client rectangle below the column header.
    virtual QRect GetGridRect() const = 0;
    virtual int ItemLineHeight() const = 0;
    virtual TIntervals Intervals() const = 0;
    virtual TvdAppointment* SelectedAppointment() const = 0;
    virtual void ForgetAppointment(TvdAppointment* item) = 0;
    // Re-lays out and repaints after items were added, removed or edited.
    virtual void LayoutChanged() = 0;
    virtual void Repaint() = 0;
    virtual void InvalidateRect(const QRect& rect) = 0;
    // Paints the item's pieces (all with -1) on the grid.
    virtual void PaintAppointment(TvdAppointment* item, int pieceIndex) = 0;
    virtual bool HasWindow() const = 0;
    virtual bool Destroying() const = 0;
    virtual IDayViewControl* ViewControl() const = 0;
    // The first and last day the grid shows; 0 without a range.
    virtual TDateTime FirstShownDate() const { return 0; }
    virtual TDateTime LastShownDate() const { return 0; }
    // The event type a new item of the grid gets; none by default.
    virtual QString GetDefaultEventType() const { return QString(); }
    // The owner's drawing of a whole box, and of a box's title line (its
    // text may be changed); Handled leaves the rest undrawn. None by default.
    virtual void DrawAppt(TvdApptDrawInfo&) {}
    virtual void DrawApptContent(TvdAppointment*, void*, bool&, QString&, const QRect&) {}
};
