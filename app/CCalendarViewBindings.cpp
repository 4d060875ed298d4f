/*
 * Shows a day view in the frame's main panel on the OpenCalendar command and closes it when
 * something else takes its place. Bind sets the menu route; DisplayCalendar creates the view on
 * the first visit, hides its siblings and installs this object as their event filter. From then on
 * eventFilter decides from hide, show and child events when CloseView deletes the view, after
 * which the next command builds a new one.
 */
#include "app/CCalendarViewBindings.h"

#include "app/CCalendarBindings.h"
#include "app/CMailUiBindings.h"
#include "calendar/model/CFrmCalendarDB.h"
#include "calendar/model/CvdTimeText.h"
#include "calendar/views/forms/FvdDayViewControl.h"
#include "mail/ui/CMailController.h"
#include "shell/CViewPages.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>

TCalendarViewBindings::TCalendarViewBindings(TFormUiServices& ui, const TMailUiBindings& mail,
                                             const TCalendarBindings& calendar)
    : FUi(ui), FMail(mail), FCalendar(calendar)
{
}

TCalendarViewBindings::~TCalendarViewBindings()
{
    Bind(nullptr);
}

void TCalendarViewBindings::Bind(TFrmMain* main)
{
    CloseView();
    // The mail unit must have its controller by now; without one FBound stays false and
    // DisplayCalendar does nothing.
    TMailController* controller = FMail.Controller();
    FBound = main && controller;
    if (FBound)
        controller->SetMenuRoute(TMenuCommand::OpenCalendar, [this](const TCommandSender&) { DisplayCalendar(); });
}

TvdDayViewControl* TCalendarViewBindings::View() const
{
    // The cast holds because DisplayCalendar stores nothing but a TvdDayViewControl in FView; the
    // QPointer gives null once the widget is gone.
    return static_cast<TvdDayViewControl*>(FView.data());
}

void TCalendarViewBindings::DisplayCalendar()
{
    TFrmApp* frame = FUi.Frame();
    TFrmCalendarDB& db = FCalendar.CalendarDB();
    if (!frame || !FBound || db.Resources.Count() == 0)
        return;
    QWidget* host = frame->PnlMainPIM;
    if (!FView) {
        auto* view = new TvdDayViewControl(db.Resources, &db.DataAction, host);
        host->layout()->addWidget(view);
        view->Model().MaxVisibleResourceCount = 1;
        view->Model().ArrangeResources(true, true, true);
        view->Model().GoToToday();
        FView = view;
        host->installEventFilter(this);
    }
    // One pane at a time in the panel.
    for (QWidget* other : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other != FView) {
            other->hide();
            // Qt moves a filter that is installed again instead of adding it twice, so repeated
            // visits do not make events arrive double.
            other->installEventFilter(this);
        }
    }
    frame->SetView(mvCalendar);
    FView->show();
    View()->Model().ScrollToTime(NormalizeTimeText(QStringLiteral("8:00 AM")), true, true);
    FView->setFocus();
}

void TCalendarViewBindings::CloseView()
{
    // Gone at once: the view must not outlive the calendars it shows.
    delete FView.data();
    FView = nullptr;
}

bool TCalendarViewBindings::eventFilter(QObject* watched, QEvent* event)
{
    if (!FView)
        return QObject::eventFilter(watched, event);
    // A hide event also comes when the window around the panel is hidden or minimized. isHidden is
    // true only if the panel itself was hidden, so the view survives a minimized frame.
    QWidget* host = FView->parentWidget();
    // Leaving the calendar panel closes the view; the next visit makes a new one.
    if (event->type() == QEvent::Hide && watched == host && host->isHidden())
        CloseView();
    // Another pane shown in the panel takes it over.
    else if (event->type() == QEvent::Show && watched != host && watched != FView.data())
        CloseView();
    else if (event->type() == QEvent::ChildAdded && watched == host)
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()); child && child != FView)
            child->installEventFilter(this);
    // QObject's filter returns false, so the event still reaches its widget.
    return QObject::eventFilter(watched, event);
}
