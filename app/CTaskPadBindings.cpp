/*
 * Shows the main calendar's tasks in a pad docked into the frame's PIM panel. Bind routes the menu
 * command to DisplayTasks, which makes the pad on first use and switches the view. An event filter
 * on the panel closes the pad when the panel is hidden, so the pad lives for one visit.
 */
#include "app/CTaskPadBindings.h"

#include "app/CCalendarBindings.h"
#include "app/CMailUiBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdTasks.h"
#include "calendar/views/forms/FvdTaskGrid.h"
#include "mail/ui/CMailController.h"
#include "shell/CViewPages.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QEvent>
#include <QLayout>

TTaskPadBindings::TTaskPadBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar)
    : FUi(ui), FMail(mail), FCalendar(calendar)
{
}

TTaskPadBindings::~TTaskPadBindings()
{
    Bind(nullptr);
}

void TTaskPadBindings::Bind(TFrmMain* main)
{
    ClosePad();
    TMailController* controller = FMail.Controller();
    // Needs the mail unit to have its controller already, so that unit must be bound before this
    // one.
    FBound = main && controller;
    if (FBound)
        controller->SetMenuRoute(TMenuCommand::OpenTasks, [this](const TCommandSender&) { DisplayTasks(); });
}

TvdTaskGridControl* TTaskPadBindings::Pad() const
{
    // The cast holds because DisplayTasks alone stores a pad here; with no pad the answer is null.
    return static_cast<TvdTaskGridControl*>(FPad.data());
}

void TTaskPadBindings::DisplayTasks()
{
    TFrmApp* frame = FUi.Frame();
    TvdTasks* tasks = FCalendar.CalendarDB().TasksOf(0);
    if (!frame || !FBound || !tasks)
        return;
    if (!FPad) {
        QWidget* host = frame->PnlMainPIM;
        auto* pad = new TvdTaskGridControl(host);
        host->layout()->addWidget(pad);
        pad->Control().DataAction = tasks->DataAction();
        pad->SetTasks(tasks);
        FPad = pad;
        // Repeated visits do not stack filters: Qt moves an already installed filter object
        // instead of adding it twice.
        host->installEventFilter(this);
    }
    frame->SetView(mvTasks);
    FPad->show();
}

void TTaskPadBindings::ClosePad()
{
    // Gone at once: the pad must not outlive the tasks it shows.
    delete FPad.data();
    FPad = nullptr;
}

// A panel also gets Hide when a window above it is hidden, but isHidden() is true only if the
// panel itself was hidden, so hiding the whole frame keeps the pad. The event is passed on in
// either case.
bool TTaskPadBindings::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the tasks view closes the pad; the next visit makes a new one.
    if (event->type() == QEvent::Hide && FPad && watched == FPad->parentWidget() && FPad->parentWidget()->isHidden())
        ClosePad();
    return QObject::eventFilter(watched, event);
}
