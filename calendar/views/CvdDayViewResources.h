// One calendar's part of the day view: its grid, the appointments the view
// made for it when the calendar had none, and the settings record the grid
// mirrors (every setting passed on to the grid).
#pragma once
#include "calendar/views/CvdDayViewGrid.h"

#include <memory>
#include <vector>

class TvdAppointments;
class TvdDayViewControlModel;
class TvdResource;

class TvdDayViewProps {
public:
    // Starts from the grid's own values.
    TvdDayViewProps(TvdDayViewGridModel& grid, TvdDayViewControlModel* control);

    int Days() const { return FDays; }
    void SetDays(int value);
    // Kept in the normalised form.
    QString DayBegins() const { return FDayBegins; }
    void SetDayBegins(const QString& value);
    QString DayEnds() const { return FDayEnds; }
    void SetDayEnds(const QString& value);
    TColor AllDayColor() const { return FAllDayColor; }
    void SetAllDayColor(TColor value);
    TColor DayHrsColor() const { return FDayHrsColor; }
    void SetDayHrsColor(TColor value);
    TColor OffHrsColor() const { return FOffHrsColor; }
    void SetOffHrsColor(TColor value);
    TDateTime DayViewDate() const { return FDayViewDate; }
    void SetDayViewDate(TDateTime value);
    // With a control every calendar's grid takes it.
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // With a control the whole view switches; a cancelled custom range
    // leaves the record and the view in the old kind.
    TViewKind ViewKind() const { return FViewKind; }
    void SetViewKind(TViewKind value);
    // The view's own switch stores the kind here.
    void StoreViewKind(TViewKind value) { FViewKind = value; }
    // Empty: the first event type of the calendar's appointments.
    QString DefaultEventType() const { return FDefaultEventType; }
    void SetDefaultEventType(const QString& value);
    bool CompressWeekEnds() const { return FCompressWeekEnds; }
    void SetCompressWeekEnds(bool value);
    // Copies through the setters, days first and kind after the times.
    void Assign(const TvdDayViewProps& source);

private:
    TvdDayViewGridModel& FGrid;
    TvdDayViewControlModel* FControl;
    int FDays;
    QString FDayBegins, FDayEnds;
    TColor FAllDayColor;
    TColor FDayHrsColor, FOffHrsColor;
    TDateTime FDayViewDate;
    int FDefaultRowHeight;
    TViewKind FViewKind;
    QString FDefaultEventType;
    bool FCompressWeekEnds;
};

struct TvdDayViewResource {
    TvdResource* Resource = nullptr;
    std::unique_ptr<TvdAppointments> OwnAppointments;
    std::unique_ptr<TvdDayViewGridModel> Grid;
    std::unique_ptr<TvdDayViewProps> DayGridProps;
};

// The day view's calendars, in the storage's order.
using TvdDayViewResources = std::vector<std::unique_ptr<TvdDayViewResource>>;
