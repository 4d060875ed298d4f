/*
 * Reports changes to a calendar's appointments, decides whether a placement is free, and turns
 * appointments into boxes on a day. The hooks call the collection's own handler first and then the
 * day view, passing the same flags by reference, so the view has the last word; some fall back to
 * the data action when there is no grid. Drawing runs in stages: BuildDrawPieces cuts an item into
 * one piece per day, the indexer files the pieces, LayoutDay gives those of one date their
 * rectangles, and Navigate steps through them in index order. A piece can be referred to by its
 * item, the indexer, AllDayPieces and SelectedPiece at once, so rebuilding or clearing pieces must
 * drop those references too.
 */
#include "calendar/model/CvdAppointments.h"

#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdEventIndexer.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

#include <algorithm>
#include <cmath>

const char* const kConflictCaption = "Conflicting Appointments";
const char* const kNoOverlapConflict =
    "This time slot is occupied by an appointment or event that\rthat does not allow shared time span!";
const char* const kDisallowedConflict =
    "This time slot conflicts with a previously scheduled\rappointment!  Please select a different time.";
const char* const kWarningConflict =
    "This time slot conflicts with a previously scheduled\rappointment!  Schedule the appointment anyway?";
const char* const kTimeblockLockCaption = "Timeblock Lock";
const char* const kTimeblockLock = "This time slot is locked by a timeblock! Please try a\rdifferent time.";

namespace {

// A TDateTime counts days as a floating value, so 0.5 becomes 43200. Rounding to whole seconds
// lets times that differ only by floating-point error compare as equal.
qint64 Seconds(TDateTime value)
{
    return std::llround(value * 86400.0);
}

// Unreadable text gives -1, which matches no second of the day, so a block with an unreadable
// bound is not taken as merely touching a placement.
int SecondsOfText(const QString& text)
{
    return ReadTimeSeconds(text).value_or(-1);
}

void StopBox(const char* caption, const char* text)
{
    CalendarDialogs().MessageBox(QLatin1String(caption), QLatin1String(text), TMessageKind::Error, pbOK);
}

} // namespace

TvdAppointments::TvdAppointments(TItemFactory itemClass, bool withTypes, std::function<void()> repaintOwner)
    : TvdCustomEvents(std::move(itemClass), withTypes, std::move(repaintOwner)),
      FShowTimeAsItems(std::make_unique<TvdShowTimeAsItems>())
{
}

// The base collection's BeginUpdate and Clear are named explicitly, so no override of them runs
// while the object is going away. The update is left open, as nothing uses the collection
// afterwards.
TvdAppointments::~TvdAppointments()
{
    // Every item goes: the indexes go whole first, not one scan per item.
    AllDayPieces.clear();
    Indexer().Clear();
    TvdCollection::BeginUpdate();
    TvdCollection::Clear();
}

// ---- hooks

void TvdAppointments::DoBeforeCreate(bool& canCreate)
{
    if (OnBeforeCreate)
        OnBeforeCreate(this, canCreate);
    // A view that is still loading is not asked, so items created during a load are decided by the
    // handler alone.
    IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr;
    if (view && !view->Loading())
        view->DoBeforeCreate(canCreate);
}

void TvdAppointments::DoAfterCreate(TvdAppointment* item)
{
    if (OnAfterCreate)
        OnAfterCreate(this, item);
    // The data action runs only when there is no grid at all. A grid without a view control gets
    // neither call.
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoAfterCreate(item);
    else if (!Grid())
        DoDataAction(item, davInsert, DataActionSuccess);
}

void TvdAppointments::DoBeforeEdit(TvdAppointment* item, bool& allow)
{
    // The times are kept for DoAfterEdit to compare with. There is one pair for the whole
    // collection, so an edit must reach DoAfterEdit before another item's edit begins, or the
    // comparison uses the wrong item's times.
    FSnapshotStart = item->StartDateTime();
    FSnapshotEnd = item->EndDateTime();
    if (OnBeforeEdit)
        OnBeforeEdit(this, item, allow);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoBeforeEdit(item, allow);
}

void TvdAppointments::DoAfterEdit(TvdAppointment* item)
{
    // A change of time during the edit is reported as a reschedule, ahead of the after-edit hooks.
    // Comparing whole seconds keeps rounding noise from counting as a move.
    if (Seconds(item->StartDateTime()) != Seconds(FSnapshotStart)
        || Seconds(item->EndDateTime()) != Seconds(FSnapshotEnd))
        DoRescheduled(item);
    if (OnAfterEdit)
        OnAfterEdit(this, item);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoAfterEdit(item);
    else if (!Grid())
        DoDataAction(item, davUpdate, DataActionSuccess);
}

void TvdAppointments::DoBeforeDelete(TvdAppointment* item, bool& allow)
{
    if (OnBeforeDelete)
        OnBeforeDelete(this, item, allow);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr) {
        view->DoBeforeDelete(item, allow);
    } else if (!Grid() && allow && !item->IsRecurring()) {
        // The flag is raised first so that an earlier failed action cannot veto this delete; what
        // the action leaves in it then decides whether the delete goes on. A recurring item skips
        // this step, and so does a delete the handler has already refused.
        DataActionSuccess = true;
        DoDataAction(item, davDelete, DataActionSuccess);
        allow = DataActionSuccess;
    }
}

void TvdAppointments::DoAfterDelete()
{
    if (OnAfterDelete)
        OnAfterDelete(this);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoAfterDelete();
}

void TvdAppointments::DoRescheduling(TvdAppointment* item, bool& allow, TDateTime newStart, TDateTime newEnd)
{
    if (OnRescheduling)
        OnRescheduling(this, item, newStart, newEnd, allow);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoRescheduling(item, allow, newStart, newEnd);
}

void TvdAppointments::DoRescheduled(TvdAppointment* item)
{
    // An item still in its first editor has no earlier placement to move from, so changing its
    // times there is not reported.
    if (item->EditState == esNewInEditor)
        return;
    if (OnRescheduled)
        OnRescheduled(this, item);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoRescheduled(item);
}

void TvdAppointments::DoBeforeShowEditor(TvdAppointment* item, bool& handled, bool& saveChanges)
{
    if (OnBeforeShowEditor)
        OnBeforeShowEditor(item, handled, saveChanges);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoBeforeShowEditor(item, handled, saveChanges);
}

void TvdAppointments::DoBeforeResourceChange(TvdAppointment* item, TvdResource* oldResource,
                                             TvdResource* newResource, bool& allow)
{
    if (OnBeforeResourceChange)
        OnBeforeResourceChange(this, item, oldResource, newResource, allow);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoBeforeResourceChange(item, oldResource, newResource, allow);
}

void TvdAppointments::DoAfterResourceChange(TvdAppointment* item)
{
    if (OnAfterResourceChange)
        OnAfterResourceChange(this, item);
    if (IDayViewControl* view = Grid() ? Grid()->ViewControl() : nullptr)
        view->DoAfterResourceChange(item);
}

// ---- conflicts

TvdConflict TvdAppointments::CheckConflict(TvdAppointment* item, bool allDay, TDateTime start, TDateTime end,
                                           QList<TvdCustomEvent*>* list, bool silent)
{
    // An existing item's own all-day state replaces the argument, which therefore counts only when
    // item is null.
    if (item)
        allDay = item->AllDay();
    TvdConflict result;
    IDayViewGrid* grid = Grid();
    IDayViewControl* view = grid ? grid->ViewControl() : nullptr;
    IvdTimeBlockList* blocks = view ? view->TimeBlockList() : nullptr;
    // Locked time blocks are looked at only for timed placements in the time-slot view. They come
    // before the appointments and refuse whatever the conflict mode is.
    if (!allDay && grid && grid->IsTimeSlotView() && blocks && blocks->Active()) {
        const int startOfDay = SecondsOfDay(start);
        const int endOfDay = SecondsOfDay(end);
        for (const TvdTimeBlockSpan& block : blocks->LockedBlocks(start, end)) {
            const bool applies = block.AllResources || (Resource() && Resource()->TimeBlockIDs.contains(block.ID));
            // A block that only touches the placement does not lock it: one ending at 10:00 leaves
            // a 10:00 start free, and one starting at 11:00 leaves an 11:00 end free.
            if (!applies || SecondsOfText(block.StartTime) == endOfDay || SecondsOfText(block.EndTime) == startOfDay)
                continue;
            if (!silent)
                StopBox(kTimeblockLockCaption, kTimeblockLock);
            return {true, 1};
        }
    }
    if (Count() == 0 && item)
        return result;

    const qint64 margin = qint64(SlotsPerHour(Intervals())) * 60;
    const qint64 placedStart = Seconds(start);
    const qint64 placedEnd = Seconds(end);
    const TDateTime placedDay = std::trunc(start);
    const int buffer = Resource() ? Resource()->ApptBufferTime : 0;
    TvdAppointment* conflicting = nullptr;
    for (int i = 0; i < Count() && !conflicting; ++i) {
        TvdAppointment* other = GetItem(i);
        // The item never conflicts with itself. Appointments already in the list are passed over,
        // so a further call with the same list can find the next one.
        if (other == item || (list && list->contains(other)))
            continue;
        const qint64 s = Seconds(other->StartDateTime());
        // The resource's buffer, in minutes, lengthens the other appointment's end: with a buffer
        // of 15, an end at 10:00 counts as 10:15.
        const qint64 e = Seconds(other->EndDateTime()) + (buffer > 0 ? qint64(buffer) * 60 : 0);
        // When either side is all-day, the clock times don't matter and sharing the start day is
        // enough to conflict.
        const bool sameDay = std::trunc(other->StartDate()) == placedDay;
        // The margin keeps neighbours apart from real overlaps. With an appointment from 9:00 to
        // 10:00 and no buffer, a placement from 10:00 to 11:00 passes: its start is later than
        // 10:00 less the margin, it does not start by 9:00, and it does not end by 10:00.
        if ((allDay && sameDay) || (other->AllDay() && sameDay) || (placedStart >= s && placedStart <= e - margin)
            || (placedStart <= s && placedEnd >= e - margin) || (placedEnd <= e && placedEnd >= s + margin))
            conflicting = other;
    }
    if (!conflicting)
        return result;
    result = {true, 2};
    const TConflictingAppt mode = GetConflictingAppt();
    // Only a conflict that still matters is collected: neither one under caAllowed nor one the
    // user has already accepted.
    if (list && mode != caAllowed && !conflicting->ConflictAccepted)
        list->append(conflicting);
    if (!silent) {
        // This comes before the mode is looked at, so when messages are shown, an appointment that
        // forbids overlap refuses the placement even under caAllowed.
        if (conflicting->NoOverlap()) {
            StopBox(kConflictCaption, kNoOverlapConflict);
            return result;
        }
        if (mode == caDisAllowed) {
            StopBox(kConflictCaption, kDisallowedConflict);
        } else if (mode == caWarning) {
            // In warning mode the placement passes unless the user says no. An acceptance recorded
            // on either appointment skips the question. A silent check never gets here, so under
            // caWarning it reports the conflict without asking.
            result.Conflict = false;
            if (item && item->ConflictAccepted)
                return result;
            if (!conflicting->ConflictAccepted) {
                const int answer = CalendarDialogs().MessageBox(
                    QLatin1String(kConflictCaption), QLatin1String(kWarningConflict), TMessageKind::Warning,
                    pbYes | pbNo);
                if (answer == pbYes) {
                    // The acceptance is stored on the appointment already there, so later
                    // placements against it don't ask again.
                    conflicting->ConflictAccepted = true;
                    if (grid)
                        grid->Repaint();
                } else {
                    result.Conflict = true;
                }
            }
        }
    }
    // Kind stays 2 even when Conflict is cleared, so callers can still tell that an overlap was
    // found.
    if (mode == caAllowed)
        result.Conflict = false;
    return result;
}

// ---- pieces and layout

void TvdAppointments::BuildDrawPieces(TvdAppointment* item)
{
    TvdApptDrawItems& pieces = item->DrawItems();
    // Clearing the pieces ends their use, so AllDayPieces and SelectedPiece must let go of them
    // first or they would be left pointing at dead pieces.
    for (int i = 0; i < pieces.Count(); ++i)
        AllDayPieces.RemoveItem(pieces.GetItem(i));
    item->SelectedPiece = nullptr;
    pieces.Clear();
    IDayViewGrid* grid = Grid();
    // Without a grid the day runs from 00:00 to the last minute, since 0.9999 of a day is
    // 23:59:51.
    const QString firstSlot = grid ? grid->GetFirstSlotTime() : FormatTimeText(QString(), 0);
    const QString endOfDay = grid ? grid->GetEndOfDayTime() : FormatTimeText(QString(), 0.9999);
    const TDateTime first = std::trunc(item->StartDate());
    // Both end days count, so a one-day item gives 1. An end date before the start gives zero or
    // less, and the count below still yields one piece.
    const int days = int(std::trunc(item->EndDate()) - first) + 1;
    const std::optional<int> endSeconds = ReadTimeSeconds(item->EndTime());
    const bool endsAtMidnight = item->EndTime().isEmpty() || (endSeconds && *endSeconds == 0);
    // An item ending at midnight has no piece on its end day; one that starts
    // and ends on one day keeps its one piece whatever its end.
    const int count = days > 1 && endsAtMidnight ? days - 1 : std::max(days, 1);
    // From day 1 at 22:00 to day 3 at 00:00, days is 3 and count is 2. The first piece runs from
    // 22:00 to the end of the day, the second from the first slot to the end of the day; the
    // item's own end text is not used, because k never reaches days - 1.
    for (int k = 0; k < count; ++k) {
        TvdApptDrawItem* piece = pieces.Add();
        piece->Date = first + k;
        piece->EndDay = piece->Date;
        piece->StartTime = k == 0 ? item->StartTime() : firstSlot;
        piece->EndTime = k == days - 1 ? item->EndTime() : endOfDay;
    }
}

namespace {

// QRect::right() is x + width - 1. This edge lies one past the last pixel, so x 10 and width 20
// give 30, and widths and gaps add up without corrections. BottomOf does the same vertically.
int RightOf(const QRect& r)
{
    return r.x() + r.width();
}

int BottomOf(const QRect& r)
{
    return r.y() + r.height();
}

void SetLeftRight(QRect& r, int left, int right)
{
    r.setRect(left, r.y(), right - left, r.height());
}

bool SameBand(const QRect& a, const QRect& b)
{
    return a.y() == b.y() && a.height() == b.height();
}

// The sort is stable: boxes with equal tops keep their incoming order, so they don't swap columns
// between layouts of the same pieces.
void SortByTop(QList<TvdApptDrawItem*>& pieces)
{
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TvdApptDrawItem* a, const TvdApptDrawItem* b) { return a->Rect.y() < b->Rect.y(); });
}

void SortByLeft(QList<TvdApptDrawItem*>& pieces)
{
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TvdApptDrawItem* a, const TvdApptDrawItem* b) { return a->Rect.x() < b->Rect.x(); });
}

// Boxes that merely share an edge don't intersect, and neither does an empty rectangle. The input
// order is kept.
QList<TvdApptDrawItem*> Intersecting(const QList<TvdApptDrawItem*>& pieces, const QRect& band,
                                     const TvdApptDrawItem* except)
{
    QList<TvdApptDrawItem*> found;
    for (TvdApptDrawItem* p : pieces) {
        if (p != except && p->Rect.intersects(band))
            found.append(p);
    }
    return found;
}

struct TLayoutLimits {
    int Gap = 4;
    int Left = 0;
    int Right = 0;
    int Available = 0;
};

// Only vertical positions are compared, so the flags stay right when later steps move or resize
// boxes sideways.
void SetHiddenFlags(TvdApptDrawItem* piece)
{
    piece->HiddenAbove = BottomOf(piece->Rect) <= piece->VisibleRect.y();
    piece->HiddenBelow = piece->Rect.y() >= BottomOf(piece->VisibleRect);
}

// Divides the column among each box and the boxes that directly share its height. Groups are built
// per box, not per chain of overlaps, so one box can belong to several groups, and the result may
// still hold overlaps for RemoveOverlaps to settle.
void PlaceColumns(const QList<TvdApptDrawItem*>& taken, const QRect& column, const TLayoutLimits& lim)
{
    for (TvdApptDrawItem* p : taken) {
        QList<TvdApptDrawItem*> group = Intersecting(taken, QRect(column.x(), p->Rect.y(), column.width(),
                                                                  p->Rect.height()), nullptr);
        // A box of no height doesn't intersect even its own band. Adding it keeps the group from
        // being empty, which would make the next division a division by zero.
        if (!group.contains(p))
            group.append(p);
        SortByTop(group);
        const int b = int(group.size());
        // Every box is charged one gap. With 96 available, a gap of 4 and two boxes, the width is
        // (96 - 8) / 2 = 44; from a left limit of 1 they start at 1 and 49.
        const int width = (lim.Available - b * lim.Gap) / b;
        const int remainder = lim.Available - b * (width + lim.Gap);
        int running = lim.Left;
        for (int k = 0; k < b; ++k) {
            TvdApptDrawItem* q = group[k];
            // A box placed by an earlier group keeps its position if it is already narrow enough
            // for this one. A wider one is shrunk and moved. Its column is counted either way.
            if (!(q->Sized && q->Rect.width() <= width)) {
                const int extra = k + 1 < remainder && !q->Sized ? 1 : 0;
                SetLeftRight(q->Rect, running, running + width + extra);
            }
            running += width + lim.Gap;
            q->Sized = true;
            SetHiddenFlags(q);
        }
    }
}

// Moves an overlapping box just past the rightmost box it hits, or back to the left limit when it
// would not fit there. Widths stay as they are. A move can cause a new overlap, so the passes
// repeat until nothing changes; the limit of five ends the loop even if boxes keep displacing each
// other, in which case an overlap can remain.
void RemoveOverlaps(const QList<TvdApptDrawItem*>& taken, const TLayoutLimits& lim)
{
    for (int pass = 0; pass < 5; ++pass) {
        bool changed = false;
        for (TvdApptDrawItem* p : taken) {
            const QList<TvdApptDrawItem*> hits = Intersecting(taken, p->Rect, p);
            if (hits.isEmpty())
                continue;
            int right = RightOf(hits.first()->Rect);
            for (const TvdApptDrawItem* h : hits)
                right = std::max(right, RightOf(h->Rect));
            int left = right + lim.Gap;
            if (left + p->Rect.width() > lim.Right)
                left = lim.Left;
            if (left != p->Rect.x()) {
                p->Rect.moveLeft(left);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

// Stretches boxes into free space beside them. Neighbours with exactly the same top and height are
// treated as one row and share the space evenly; the first neighbour of another height on either
// side is a wall, and the row stops one gap short of it.
void Widen(const QList<TvdApptDrawItem*>& taken, const TLayoutLimits& lim)
{
    for (TvdApptDrawItem* p : taken) {
        const QRect& r = p->Rect;
        int leftBound = lim.Left;
        QList<TvdApptDrawItem*> before =
            Intersecting(taken, QRect(lim.Left, r.y(), std::max(0, r.x() - lim.Gap - lim.Left), r.height()), p);
        SortByLeft(before);
        // Walks outward from the nearest box on the left: same-band boxes extend the row, and the
        // first other box ends the search. The loop to the right mirrors this.
        for (int i = int(before.size()) - 1; i >= 0; --i) {
            if (SameBand(before[i]->Rect, r)) {
                leftBound = before[i]->Rect.x();
                continue;
            }
            leftBound = RightOf(before[i]->Rect) + lim.Gap;
            break;
        }
        int rightBound = lim.Right;
        const int from = RightOf(r) + lim.Gap;
        QList<TvdApptDrawItem*> after =
            Intersecting(taken, QRect(from, r.y(), std::max(0, lim.Right - from), r.height()), p);
        SortByLeft(after);
        for (TvdApptDrawItem* q : after) {
            if (SameBand(q->Rect, r)) {
                rightBound = RightOf(q->Rect);
                continue;
            }
            rightBound = q->Rect.x() - lim.Gap;
            break;
        }
        // A box that already fills its space alone is left as it is.
        if (r.x() == leftBound && RightOf(r) == rightBound)
            continue;
        QList<TvdApptDrawItem*> row = Intersecting(
            taken, QRect(leftBound, r.y(), std::max(0, rightBound - leftBound), r.height()), p);
        row.append(p);
        SortByLeft(row);
        // For two equal-height boxes at 1 and 49 with limits 1 and 95, the row spans 94 and the
        // width becomes (94 - 4) / 2 = 45, so they run from 1 to 46 and from 50 to 95.
        const int n = int(row.size());
        // n boxes need n - 1 gaps between them; counting n would narrow the
        // boxes at every pass over the same row.
        const int width = (rightBound - leftBound - (n - 1) * lim.Gap) / n;
        int left = leftBound;
        for (TvdApptDrawItem* q : row) {
            SetLeftRight(q->Rect, left, left + width);
            left += width + lim.Gap;
        }
    }
}

} // namespace

// Lays out the indexed pieces of one date. The time-slot view places boxes by rows and splits the
// width between overlapping ones; any other view, or no grid, gets a plain list of lines with
// all-day items first.
void TvdAppointments::LayoutDay(const QRect& column, TDateTime date)
{
    IDayViewGrid* grid = Grid();
    // True only when there is a grid, so the branches that test it use grid without a further
    // check.
    const bool timeSlot = grid && grid->IsTimeSlotView();
    TLayoutLimits lim;
    // A column at x 0 and 100 wide gives Left 1, Right 95 and Available 96.
    lim.Left = column.x() + 1;
    lim.Right = RightOf(column) - 5;
    lim.Available = column.width() - 4;
    QRect visible = column;
    if (timeSlot) {
        // The grid's vertical extent, not the column's, decides what counts as scrolled out above
        // or below.
        const QRect gridRect = grid->GetGridRect();
        visible = QRect(lim.Left, gridRect.y(), lim.Right - lim.Left, gridRect.height());
    }
    QList<TvdApptDrawItem*> allDay, timed;
    for (TvdApptDrawItem* piece : Indexer().PiecesOn(date)) {
        piece->VisibleRect = visible;
        if (!piece->Appointment->Visible())
            continue;
        if (piece->Appointment->AllDay() && timeSlot) {
            // In the time-slot view an all-day piece takes no room in the column: its rectangle is
            // emptied and it is listed in AllDayPieces instead. The check for an existing entry
            // matters because the same day is laid out again and again.
            piece->Rect = QRect();
            if (!AllDayPieces.contains(piece))
                AllDayPieces.append(piece);
        } else if (piece->Appointment->AllDay()) {
            allDay.append(piece);
        } else {
            timed.append(piece);
        }
    }
    // A day's page lists its items one under another: by their time.
    if (!timeSlot)
        std::stable_sort(timed.begin(), timed.end(), [](const TvdApptDrawItem* a, const TvdApptDrawItem* b) {
            return a->GetStartDateTime() < b->GetStartDateTime();
        });
    QList<TvdApptDrawItem*> taken = allDay + timed;
    for (TvdApptDrawItem* piece : taken) {
        // The mark is left over from the previous layout; PlaceColumns would take it to mean that
        // the box already has its column.
        piece->Sized = false;
        if (timeSlot) {
            const QRect span = grid->RowSpan(piece->GetStartRow(), piece->GetEndRow());
            piece->Rect = QRect(lim.Left, span.y(), lim.Right - lim.Left, span.height());
        }
    }
    if (!timeSlot) {
        const int line = grid ? grid->ItemLineHeight() : 18;
        int top = column.y() + 6;
        for (TvdApptDrawItem* piece : taken) {
            piece->HiddenAbove = false;
            // With a column 60 high from y 0 and lines of 18, tops 6 and 24 fit above the limit of
            // 51, while 42 does not. As top stops advancing there, all later pieces are hidden as
            // well.
            piece->HiddenBelow = top + line > BottomOf(column) - 9;
            piece->Rect = piece->HiddenBelow ? QRect() : QRect(lim.Left + 1, top, lim.Available + 2, line);
            piece->Sized = !piece->HiddenBelow;
            if (!piece->HiddenBelow)
                top += line;
        }
        return;
    }
    // The order matters: the columns set the widths, the overlap pass then only shifts boxes, and
    // widening comes last because it relies on the neighbours' final places.
    SortByTop(taken);
    PlaceColumns(taken, column, lim);
    RemoveOverlaps(taken, lim);
    Widen(taken, lim);
}

// Counts what LayoutDay has put in the list, so the days in question must have been laid out in
// the time-slot view first.
int TvdAppointments::CountAllDayPieces(TDateTime date) const
{
    if (!Grid())
        return 0;
    const TDateTime day = std::trunc(date);
    int count = 0;
    for (const TvdApptDrawItem* piece : AllDayPieces)
        count += std::trunc(piece->Date) == day ? 1 : 0;
    return count;
}

// Empties the rectangles but keeps the pieces, so the index and the selection stay valid.
void TvdAppointments::ClearDrawRects()
{
    for (int i = 0; i < Count(); ++i) {
        TvdApptDrawItems& pieces = GetItem(i)->DrawItems();
        for (int k = 0; k < pieces.Count(); ++k)
            pieces.GetItem(k)->Rect = QRect();
    }
}

void TvdAppointments::Navigate(int offset, int mode)
{
    IDayViewGrid* grid = Grid();
    if (!grid || Indexer().Count() == 0)
        return;
    TvdAppointment* selected = grid->SelectedAppointment();
    int position = 0;
    // Mode 0 steps by offset from the selected piece, or uses offset itself as the position when
    // nothing is selected. Mode 4 goes to the last piece. Other modes, and a selected appointment
    // without a selected piece, go to the first.
    if (mode == 0) {
        if (!selected)
            position = offset;
        else if (selected->SelectedPiece)
            position = Indexer().IndexOfPiece(selected->SelectedPiece) + offset;
    } else if (mode == 4) {
        position = Indexer().Count() - 1;
    }
    const int count = Indexer().Count();
    IDayViewControl* view = grid->ViewControl();
    const bool wrap = view && (view->DayViewOptions() & dvoApptNavigateWrap);
    // Stepping past an end goes to the opposite end or stays at the near one, however large the
    // overshoot. With five pieces, one step on from position 4 gives 0 when wrapping and 4
    // otherwise.
    if (position < 0)
        position = wrap ? count - 1 : 0;
    else if (position >= count)
        position = wrap ? 0 : count - 1;
    TvdApptDrawItem* piece = Indexer().Piece(position);
    // The piece is recorded before the view is told, since an appointment over several days has
    // several pieces and the next step starts from this one.
    piece->Appointment->SelectedPiece = piece;
    if (view)
        view->SelectAppointment(piece->Appointment);
}
