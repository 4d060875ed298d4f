/*
 * Keeps the settings record of one calendar's day grid. The constructor reads the grid's present
 * values; after that each setter stores the new value and hands it on. Row height and view kind go
 * through the control when there is one, because they concern the whole view. Assign replays
 * another record through the same setters.
 */
#include "calendar/views/CvdDayViewResources.h"

#include "calendar/model/CvdAppointments.h"
#include "calendar/model/CvdResources.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/CvdDayViewControl.h"

// The record holds a reference to the grid and a plain pointer to the control, so both must
// outlive it. TvdDayViewResource declares Grid before DayGridProps, which destroys the record
// first.
TvdDayViewProps::TvdDayViewProps(TvdDayViewGridModel& grid, TvdDayViewControlModel* control)
    : FGrid(grid), FControl(control), FDays(grid.Days()), FDayBegins(grid.DayBegins()), FDayEnds(grid.DayEnds()),
      FAllDayColor(grid.AllDayColor), FDayHrsColor(grid.DayHrsColor), FOffHrsColor(grid.OffHrsColor),
      FDayViewDate(grid.DayViewDate()), FDefaultRowHeight(grid.DefaultRowHeight()), FViewKind(grid.ViewKind()),
      FDefaultEventType(grid.DefaultEventType), FCompressWeekEnds(grid.CompressWeekEnds)
{
}

void TvdDayViewProps::SetDays(int value)
{
    FDays = value;
    FGrid.SetDays(value);
}

void TvdDayViewProps::SetDayBegins(const QString& value)
{
    FDayBegins = NormalizeTimeText(value);
    FGrid.SetDayBegins(FDayBegins);
}

void TvdDayViewProps::SetDayEnds(const QString& value)
{
    FDayEnds = NormalizeTimeText(value);
    FGrid.SetDayEnds(FDayEnds);
}

void TvdDayViewProps::SetAllDayColor(TColor value)
{
    FAllDayColor = value;
    FGrid.AllDayColor = value;
    FGrid.Repaint();
}

void TvdDayViewProps::SetDayHrsColor(TColor value)
{
    FDayHrsColor = value;
    FGrid.DayHrsColor = value;
    FGrid.Repaint();
}

void TvdDayViewProps::SetOffHrsColor(TColor value)
{
    FOffHrsColor = value;
    FGrid.OffHrsColor = value;
    FGrid.Repaint();
}

void TvdDayViewProps::SetDayViewDate(TDateTime value)
{
    FDayViewDate = value;
    FGrid.SetDayViewDate(value);
}

void TvdDayViewProps::SetDefaultRowHeight(int value)
{
    FDefaultRowHeight = value;
    if (!FControl) {
        FGrid.SetDefaultRowHeight(value);
        return;
    }
    for (const auto& part : FControl->DayViewResources())
        part->Grid->SetDefaultRowHeight(value);
    // Runs once after the loop, when the grids already have the new height.
    FControl->Relayout();
}

void TvdDayViewProps::SetViewKind(TViewKind value)
{
    const TViewKind old = FViewKind;
    FViewKind = value;
    if (!FControl) {
        FGrid.SetViewKind(value);
        return;
    }
    FControl->ChangeViewKind(value);
    if (FControl->ViewKind() != value)
        FViewKind = old; // the custom range was cancelled
}

void TvdDayViewProps::SetDefaultEventType(const QString& value)
{
    FDefaultEventType = value;
    // Only the grid gets the resolved name. With an empty value and a first type "Meeting", the
    // grid holds "Meeting" while the record stays empty, so Assign lets the target look up its own
    // first type. Without appointments or types the grid gets the empty text too.
    QString type = value;
    const TvdAppointments* items = FGrid.Appointments();
    if (type.isEmpty() && items && items->GetEventTypes().Count() > 0)
        type = items->GetEventTypes().GetItem(0)->TypeName;
    FGrid.DefaultEventType = type;
}

void TvdDayViewProps::SetCompressWeekEnds(bool value)
{
    FCompressWeekEnds = value;
    FGrid.CompressWeekEnds = value;
    FGrid.LayoutChanged();
}

void TvdDayViewProps::Assign(const TvdDayViewProps& source)
{
    SetDays(source.Days());
    SetDefaultRowHeight(source.DefaultRowHeight());
    SetAllDayColor(source.AllDayColor());
    SetOffHrsColor(source.OffHrsColor());
    SetDayHrsColor(source.DayHrsColor());
    SetDayBegins(source.DayBegins());
    SetDayEnds(source.DayEnds());
    SetDayViewDate(source.DayViewDate());
    SetViewKind(source.ViewKind());
    SetDefaultEventType(source.DefaultEventType());
    SetCompressWeekEnds(source.CompressWeekEnds());
}
