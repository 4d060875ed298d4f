// The calendar manager's three views as the print dialog renders them: the
// shown day of the active calendar and the task list painted for paper, and
// the month calendar drawn at the printed size.
#pragma once
#include "calendar/views/forms/FvdPrintDialog.h"

#include <QPointer>

class TvdCalendarManager;
class TvdMultiMonths;
class TvdDayViewControl;
class TvdTaskGridControl;

// The day view's shown day of its active calendar, with the caption and date
// of its heading.
class TvdDayViewReport final : public IvdReportDayView {
public:
    explicit TvdDayViewReport(TvdDayViewControl* view);
    QImage RenderReportImage(const QSize& size) override;
    QString ResourceCaption() const override;
    TDateTime ControlDate() const override;

private:
    QPointer<TvdDayViewControl> FView;
};

// The task pad's tasks as a table.
class TvdTaskListReport final : public IvdReportView {
public:
    explicit TvdTaskListReport(TvdTaskGridControl* control) : FControl(control) {}
    QImage RenderReportImage(const QSize& size) override;

private:
    QPointer<TvdTaskGridControl> FControl;
};

// The month calendar laid out at the image's size, as many months as fit:
// drawn at its size on screen and stretched, a hidden or narrow one printed
// as a cut title over giant day letters.
class TvdMonthsReport final : public IvdReportView {
public:
    explicit TvdMonthsReport(TvdMultiMonths* months);
    QImage RenderReportImage(const QSize& size) override;

private:
    QPointer<TvdMultiMonths> FMonths;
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
    TvdTaskListReport FTaskGrid;
    TvdMonthsReport FMonths;
};
