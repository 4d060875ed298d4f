/*
 * Turns the live day view, task list and month calendar into images of a requested size. The day
 * and task reports read the model behind their control and hand the data to the painters for
 * paper, while the month report resizes the real widget for a moment and renders it. The controls
 * are held by guarded pointers, so a control that is gone gives an empty result.
 */
#include "calendar/views/forms/FvdCalendarManagerReport.h"

#include "calendar/model/CvdResources.h"
#include "calendar/views/forms/FvdCalendarManager.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "calendar/views/forms/FvdPrintedLists.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdTaskGrid.h"

#include <QPainter>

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

TvdMonthsReport::TvdMonthsReport(TvdMultiMonths* months) : FMonths(months) {}

QImage TvdMonthsReport::RenderReportImage(const QSize& size)
{
    // At least 1 by 1, since a QImage with a zero side is null and cannot be painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!FMonths)
        return image;
    // Laid out at the paper's size for the drawing, then given its own back.
    const QSize shown = FMonths->size();
    FMonths->resize(image.size());
    QImage drawn(FMonths->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    FMonths->render(&drawn);
    FMonths->resize(shown);
    if (drawn.size() == image.size())
        return drawn;
    // The calendar took another size than asked (whole months): kept as drawn, not stretched.
    QPainter painter(&image);
    // A drawing of 640 by 300 for a sheet of 800 by 600 grows by the smaller factor, 800 / 640 =
    // 1.25, to 800 by 375; the rest below stays white.
    painter.drawImage(QPoint(0, 0), drawn.scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return image;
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

// The manager must not be null. It is read only here and not kept.
TvdCalendarManagerReport::TvdCalendarManagerReport(TvdCalendarManager* manager)
    : FDayView(manager->DayViewControl()), FTaskGrid(manager->TaskControl()), FMonths(manager->MultiMonths())
{
}

TvdCalendarManagerReport::~TvdCalendarManagerReport() = default;
