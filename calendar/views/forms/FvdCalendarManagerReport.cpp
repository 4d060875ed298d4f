#include "calendar/views/forms/FvdCalendarManagerReport.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdPrintedLists.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdTaskGrid.h"

TvdDayViewReport::TvdDayViewReport(TvdDayViewControl* view) : FView(view)
{
}

QImage TvdDayViewReport::RenderReportImage(const QSize& size)
{
    const TvdResource* resource = FView ? FView->Model().ActiveResource() : nullptr;
    const TvdCustomEvents* appointments = resource ? resource->GetAppointments() : nullptr;
    return PrintedDayImage(size, appointments ? PrintedDay(*appointments, ControlDate()) : QList<TPrintedAppointment>());
}

QImage TvdTaskListReport::RenderReportImage(const QSize& size)
{
    const TvdTasks* tasks = FControl ? FControl->Grid()->Grid().Tasks() : nullptr;
    return PrintedTasksImage(size, tasks ? PrintedTasks(*tasks) : QList<TPrintedTask>());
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
