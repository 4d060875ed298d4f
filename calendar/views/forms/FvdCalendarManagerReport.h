// The calendar manager's three views as the print dialog renders them: the
// day view (its active calendar's caption and shown date), the task grid and
// the month calendar, each drawn as it shows.
#pragma once
#include "calendar/views/forms/FvdPrintDialog.h"

#include <QPointer>

class TvdCalendarManager;
class TvdDayViewControl;

// The day view drawn as it shows, with the caption and date of its heading.
class TvdDayViewReport final : public IvdReportDayView {
public:
    explicit TvdDayViewReport(TvdDayViewControl* view);
    QImage RenderReportImage(const QSize& size) override;
    QString ResourceCaption() const override;
    TDateTime ControlDate() const override;

private:
    QPointer<TvdDayViewControl> FView;
};

class TvdCalendarManagerReport final : public IvdReportCalendarManager {
public:
    explicit TvdCalendarManagerReport(TvdCalendarManager* manager);
    ~TvdCalendarManagerReport() override;
    IvdReportDayView* DayView() override { return &FDayView; }
    IvdReportView* TaskGrid() override { return &FTaskGrid; }
    IvdReportView* MultiMonths() override { return &FMonths; }

private:
    TvdDayViewReport FDayView;
    TvdWidgetReportView FTaskGrid;
    TvdWidgetReportView FMonths;
};
