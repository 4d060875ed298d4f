#include "calendar/views/forms/FvdCalendarManagerReport.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"

TvdDayViewReport::TvdDayViewReport(TvdDayViewControl* view) : FView(view)
{
}

QImage TvdDayViewReport::RenderReportImage(const QSize& size)
{
    if (!FView)
        return QImage();
    return TvdWidgetReportView(FView).RenderReportImage(size);
}

QString TvdDayViewReport::ResourceCaption() const
{
    const TvdResource* resource = FView ? FView->Model().ActiveResource() : nullptr;
    return resource ? resource->Caption() : QString();
}

TDateTime TvdDayViewReport::ControlDate() const
{
    return FView ? FView->Model().ControlDate() : 0;
}

TvdCalendarManagerReport::TvdCalendarManagerReport(TvdCalendarManager* manager)
    : FDayView(manager->DayViewControl()), FTaskGrid(manager->TaskControl()), FMonths(manager->MultiMonths())
{
}

TvdCalendarManagerReport::~TvdCalendarManagerReport() = default;
