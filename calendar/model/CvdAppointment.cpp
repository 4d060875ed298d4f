/*
 * Holds one appointment's times, show-as state and drawn pieces, and moves it through a single
 * checked path. A new duration or start time goes through Reschedule or straight to
 * RescheduleTexts, which checks for conflicts and order, asks the collection while editing, then
 * stores date and time text and reindexes. The combined date-time setters and SetShowTimeAs first
 * offer the change to RecordExceptionField and leave the fields alone when it takes it. The grid,
 * the indexer and the edit events are reached through the owning collection, so code here copes
 * with a collection of another type or a missing grid.
 */
#include "calendar/model/CvdAppointment.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdEventExtras.h"
#include "calendar/model/CvdEventIndexer.h"
#include "calendar/model/CvdFormatProfile.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/model/CvdUtils.h"
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/model/IvdDayView.h"

#include <cmath>

const char* const kStartBeforeEnd = "Starting date/time must be before ending date/time!";

namespace {

// Formats only the fraction of the day: 45000.75 gives the text for 0.75, which is 18:00.
QString ShortTimeText(TDateTime value)
{
    return FormatTimeText(QString(), value - std::trunc(value));
}

// Whole seconds of a moment, so that clock comparisons never see rounding.
qint64 Seconds(TDateTime value)
{
    return std::llround(value * 86400.0);
}

} // namespace

TvdAppointment::TvdAppointment(TvdCollection& collection) : TvdCustomEvent(collection), FDrawItems(this)
{
    TvdAppointments* appointments = Appointments();
    // Items of a clipboard collection get no default show-as text or colour.
    if (appointments && !appointments->IsClipboard()) {
        QString name;
        DefaultShowTimeAs(appointments->ShowTimeAsItems(), name);
        if (!name.isEmpty())
            StoreShowTimeAs(name);
        SetShowTimeAsColor(::ShowTimeAsColor(appointments->ShowTimeAsItems(), name));
    }
}

TvdAppointment::~TvdAppointment()
{
    // Set before anything else, because Reindex does nothing in this state and so cannot put the
    // dying item back into the index.
    EditState = esDestroying;
    TvdAppointments* appointments = Appointments();
    if (appointments) {
        // The pieces have to leave AllDayPieces while FDrawItems still lists them, so this loop
        // runs before Clear.
        for (int i = 0; i < FDrawItems.Count(); ++i)
            appointments->AllDayPieces.RemoveItem(FDrawItems.GetItem(i));
        appointments->Indexer().RemoveItem(this);
        FDrawItems.Clear();
        if (IDayViewGrid* grid = appointments->Grid())
            grid->ForgetAppointment(this);
    }
}

// Null when the owning collection is not a TvdAppointments; callers test for it before use.
TvdAppointments* TvdAppointment::Appointments() const
{
    return dynamic_cast<TvdAppointments*>(&Collection());
}

void TvdAppointment::SetStartDateTime(TDateTime value)
{
    const TDateTime old = StartDateTime();
    // A true result means the change was recorded elsewhere, and the item's own date and time stay
    // as they are.
    if (old != value && RecordExceptionField(QStringLiteral("StartDate"), old, value))
        return;
    SetStartDate(std::trunc(value));
    SetStartTime(ShortTimeText(value));
}

void TvdAppointment::SetEndDateTime(TDateTime value)
{
    const TDateTime old = EndDateTime();
    if (old != value && RecordExceptionField(QStringLiteral("EndDate"), old, value))
        return;
    SetEndDate(std::trunc(value));
    SetEndTime(ShortTimeText(value));
}

int TvdAppointment::DurationMinutes() const
{
    // Both ends are rounded to seconds before the division, so 09:00 to 10:30 is 5400 / 60 = 90.
    // The result is negative when the end lies before the start.
    return int(std::llround((Seconds(EndDateTime()) - Seconds(StartDateTime())) / 60.0));
}

void TvdAppointment::SetDurationMinutes(int value)
{
    const int old = DurationMinutes();
    if (old != value && RecordExceptionField(QStringLiteral("DurationMinutes"), qint64(old), qint64(value)))
        return;
    // A day has 1440 minutes, so 90 adds 0.0625. The move may still be refused, for instance by a
    // conflict, and then the old end stays.
    const TDateTime end = StartDateTime() + value / 1440.0;
    RescheduleTimes(StartDateTime(), end, true);
}

void TvdAppointment::SetAllDay(bool value)
{
    TvdCustomEvent::SetAllDay(value);
    IDayViewGrid* grid = Grid();
    if (!value || !grid)
        return;
    // Turning the flag on with a grid present sets the end time one slot after the start: with 2
    // slots per hour, 1 / 48 of a day or 30 minutes. The end date is not touched.
    SetEndTime(ShortTimeText(StartDateTime() + 1.0 / (24.0 * SlotsPerHour(grid->Intervals()))));
    grid->Repaint();
}

void TvdAppointment::SetShowTimeAs(const QString& value)
{
    if (value == ShowTimeAs() || RecordExceptionField(QStringLiteral("ShowtimeAs"), ShowTimeAs(), value))
        return;
    StoreShowTimeAs(value);
    TvdAppointments* appointments = Appointments();
    // With an empty list of show-as items the present colour is kept.
    if (appointments && !appointments->IsClipboard() && appointments->ShowTimeAsItems().Count() > 0)
        SetShowTimeAsColor(::ShowTimeAsColor(appointments->ShowTimeAsItems(), value));
}

QString TvdAppointment::GetDisplayText() const
{
    IDayViewGrid* grid = Grid();
    if (!grid)
        return Subject();
    // Tested before the view kind, so an all-day item shows no times in any view.
    if (AllDay())
        return Location().isEmpty() ? Subject() : Subject() + QStringLiteral(" (") + Location() + u')';
    switch (grid->ViewKind()) {
    case vk7Days:
        return StartTime().toLower() + QStringLiteral(" - ") + EndTime() + u' ' + Subject();
    case vkMonth:
        return StartTime().toLower() + u' ' + Subject();
    default:
        return Subject();
    }
}

// A zero date or an empty time text keeps the item's present value, so a caller can change just
// one part.
bool TvdAppointment::Reschedule(TDateTime newStartDate, const QString& newStartTime, TDateTime newEndDate,
                                const QString& newEndTime, bool checkConflict, TvdAppointment* target,
                                bool validateOnly)
{
    TDateTime startDate = std::trunc(newStartDate);
    TDateTime endDate = std::trunc(newEndDate);
    if (startDate == 0)
        startDate = StartDate();
    if (endDate == 0)
        endDate = EndDate();
    const QString startText = newStartTime.isEmpty() ? StartTime() : newStartTime;
    QString endText = newEndTime.isEmpty() ? EndTime() : newEndTime;
    if (endText.isEmpty())
        endText = QStringLiteral("0");
    // An end of "0", empty or midnight means the end of its day: 0.99999 of 86400 seconds is about
    // 86399, just before the next midnight.
    const std::optional<int> endSeconds = ReadTimeSeconds(endText == QLatin1String("0") ? QString() : endText);
    if (endText == QLatin1String("0") || (endSeconds && *endSeconds == 0))
        endText = FormatTimeText(QString(), 0.99999);
    return RescheduleTexts(startDate, startText, endDate, endText, checkConflict, target, validateOnly);
}

// Returns false with nothing stored when refused. The target only chooses the collection searched
// for conflicts; the new times go into this item.
bool TvdAppointment::RescheduleTexts(TDateTime startDate, const QString& startText, TDateTime endDate,
                                     const QString& endText, bool checkConflict, TvdAppointment* target,
                                     bool validateOnly)
{
    const std::optional<TDateTime> start = TryApplyTimeText(startText, startDate);
    const std::optional<TDateTime> end = TryApplyTimeText(endText, endDate);

    TvdAppointments* appointments = target ? target->Appointments() : Appointments();
    // A conflict is refused without a message, and unreadable times skip this search to be
    // reported below.
    if (checkConflict && appointments && start && end
        && appointments->CheckConflict(this, false, *start, *end, nullptr, false).Conflict)
        return false;
    // Equal start and end pass, so an appointment of zero length is allowed.
    if (startText.isEmpty() || !start || !end || Seconds(*start) > Seconds(*end)) {
        CalendarDialogs().Beep();
        CalendarDialogs().MessageBox(QString(), QLatin1String(kStartBeforeEnd), TMessageKind::Error, pbOK);
        return false;
    }
    // Validation ends before DoRescheduling is asked, though a bad range has already shown its
    // message.
    if (validateOnly)
        return true;
    bool allow = true;
    const bool moved = Seconds(*start) != Seconds(StartDateTime()) || Seconds(*end) != Seconds(EndDateTime());
    if (moved && EditState == esEditing && Appointments())
        Appointments()->DoRescheduling(this, allow, *start, *end);
    if (!allow)
        return false;
    // Between these setters the new start may lie after the old end, so indexing waits until all
    // four values are stored and then runs once.
    SuspendIndexing = true;
    SetStartDate(startDate);
    SetStartTime(NormalizeTimeText(startText));
    SetEndDate(endDate);
    SetEndTime(NormalizeTimeText(endText));
    SuspendIndexing = false;
    Reindex();
    return true;
}

bool TvdAppointment::RescheduleTimes(TDateTime newStart, TDateTime newEnd, bool checkConflict, TvdAppointment* target)
{
    return Reschedule(newStart, ShortTimeText(newStart), newEnd, ShortTimeText(newEnd), checkConflict, target);
}

bool TvdAppointment::MoveToTime(const QString& timeText, TvdAppointment* target, bool checkConflict, TDateTime day)
{
    const std::optional<TDateTime> start = TryApplyTimeText(timeText, std::trunc(day));
    if (!start)
        return false;
    // Whole seconds, so that an end on the stroke of midnight is not read as
    // a moment before it; and such an end stays midnight, not the end of the
    // day after it as a typed end of 00:00 means.
    const TDateTime from = Seconds(*start) / 86400.0;
    const TDateTime to = Seconds(EndForStart(*start)) / 86400.0;
    // A start of 23:00 whose end comes to 24:00 has its end at 0:00 of the next day and goes
    // straight to RescheduleTexts, past the end-of-day rule in Reschedule. A zero-length item at
    // midnight fails the first test and takes the usual way.
    if (to > from && to == std::trunc(to))
        return RescheduleTexts(std::trunc(from), ShortTimeText(from), to, ShortTimeText(to), checkConflict, target,
                               false);
    return RescheduleTimes(from, to, checkConflict, target);
}

int TvdAppointment::GetStartRow() const
{
    IDayViewGrid* grid = Grid();
    return grid ? grid->TimeToRow(StartTime(), false) : 0;
}

int TvdAppointment::GetEndRow() const
{
    IDayViewGrid* grid = Grid();
    // The minus one belongs to the grid branch alone; without a grid the row is 0.
    return grid ? grid->TimeToRow(EndTime(), true) - 1 : 0;
}

QRect TvdAppointment::GetTopSizeRect() const
{
    const TvdApptDrawItem* first = FDrawItems.GetItem(0);
    if (!first)
        return {};
    IDayViewGrid* grid = Grid();
    const int height = !grid || grid->IsTimeSlotView() ? 5 : 1;
    // The strip sits directly above the first piece: with a top of 100 and a height of 5 it covers
    // 95 to 99.
    return QRect(first->Rect.left(), first->Rect.top() - height, first->Rect.width(), height);
}

QRect TvdAppointment::GetBottomSizeRect() const
{
    // Without pieces the index is -1, and the test below counts on a null answer for it.
    const TvdApptDrawItem* last = FDrawItems.GetItem(FDrawItems.Count() - 1);
    if (!last)
        return {};
    IDayViewGrid* grid = Grid();
    const int height = !grid || grid->IsTimeSlotView() ? 5 : 1;
    // Top plus height is the first line below the piece; QRect::bottom() would be one less and
    // overlap it.
    return QRect(last->Rect.left(), last->Rect.top() + last->Rect.height(), last->Rect.width(), height);
}

void TvdAppointment::Assign(const TvdCollectionItem& source)
{
    TvdCustomEvent::Assign(source);
    // The copied dates may differ from those the item was indexed under.
    Reindex();
}

TvdCollectionItem* TvdAppointment::SetEditing(bool value)
{
    TvdAppointments* appointments = Appointments();
    // DoBeforeEdit can turn a start of editing down through this flag. DoAfterEdit follows only a
    // call with false, and the returned item does not tell whether editing was refused.
    bool allow = value;
    if (value && appointments)
        appointments->DoBeforeEdit(this, allow);
    TvdCustomEvent::SetEditing(allow);
    if (!value && appointments)
        appointments->DoAfterEdit(this);
    return this;
}

bool TvdAppointment::Edit()
{
    TvdCustomEvent::Edit();
    TvdAppointments* appointments = Appointments();
    return appointments && appointments->OpenAppointment(this);
}

void TvdAppointment::Repaint()
{
    if (IDayViewGrid* grid = Grid())
        grid->PaintAppointment(this, -1);
}

void TvdAppointment::Reindex()
{
    TvdAppointments* appointments = Appointments();
    // The destructor takes the item out of the index, and indexing it again would leave a pointer
    // to a destroyed object.
    if (appointments && EditState != esDestroying)
        appointments->Indexer().IndexItem(this);
}
