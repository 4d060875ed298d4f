/*
 * Carries out the print command's choices on one shared printer. The print routes call back into
 * this object, which passes each job to the message, calendar, planner or contacts code. The
 * planner, calendar and contacts units may be null, and their prints then answer false; message
 * prints do nothing while no controller is bound.
 */
#include "app/shell/CPrintBindings.h"

#include "app/calendar/CCalendarManagerBindings.h"
#include "app/calendar/CPlannerBindings.h"
#include "app/contacts/CContactsViewBindings.h"
#include "foundation/IUiPrompts.h"
#include "mail/ui/forms/FMessagePrinting.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QPrinter>

TPrintBindings::TPrintBindings(TFormUiServices& ui, TPlannerBindings* planner,
                               TCalendarManagerBindings* calendarViews, TContactsViewBindings* contactsView)
    : FUi(ui), FPlanner(planner), FCalendarViews(calendarViews), FContactsView(contactsView),
      FCalendarPrinting([this](TvdReportManager& manager) {
          // FMain is read when the reports are loaded, not when this object is made, as it is
          // still null then.
          if (FMain)
              LoadProgramReportDefs(manager, *FMain);
      })
{
}

TPrintBindings::~TPrintBindings() = default;

void TPrintBindings::Bind(TFrmMain* main)
{
    // The old routes go before FMain changes, and the new ones come after it is set.
    FRoutes.reset();
    FMain = main;
    if (main)
        FRoutes.emplace(*main, *this, [this] { FPrinter.PageSetup1Click(FUi.Frame()); });
}

int TPrintBindings::CurrentView() const
{
    const TFrmApp* frame = FUi.Frame();
    return frame ? frame->GetView() : mvMessages;
}

TPrinterPageExtent TPrintBindings::GetPrinterPageExtent()
{
    return FPrinter.GetPrinterPageExtent();
}

void TPrintBindings::PrintPreviewMsg(TmsMessage& message)
{
    if (FMain)
        PreviewMessagePrint(FMain->MailFrame(), message, FUi.Frame());
}

void TPrintBindings::PrintMessage(TmsMessage& message)
{
    if (FMain)
        PrintMessageOn(FMain->MailFrame(), message, *FPrinter.NewJob(QStringLiteral("Message.pdf"), true), FUi.Frame());
}

// The contacts window's card grid prints itself on the default printer; a
// machine without one gets a PDF, and the user is told where it went.
bool TPrintBindings::PrintContacts()
{
    if (!FContactsView || !FContactsView->Pane())
        return false;
    const std::unique_ptr<QPrinter> job = FPrinter.NewJob(QStringLiteral("Contacts.pdf"), false);
    const bool printed = FContactsView->PrintCards(*job);
    // The output file name is empty when the job goes to a real printer, so the notice appears
    // only for a PDF that was printed.
    if (printed && !job->outputFileName().isEmpty())
        UiPrompts().ShowNotice(QStringLiteral("The contacts were printed to \"%1\".").arg(job->outputFileName()));
    return printed;
}

bool TPrintBindings::PrintPlanner(const TCalendarPrintSizing& sizing)
{
    // False also when the planner has no pane, so true means that PrintPlanner itself reported
    // success.
    return FPlanner && FPlanner->Pane() && FPlanner->PrintPlanner(&sizing);
}

bool TPrintBindings::PrintCalendarManager(const TCalendarPrintSizing& sizing)
{
    TvdCalendarManager* manager = FCalendarViews ? FCalendarViews->Manager() : nullptr;
    return manager && FMain && FCalendarPrinting.Print(*manager, sizing);
}
