/*
 * Connects the PIM controller to the mail program: its panes, windows, commands and the "roads" by
 * which it sends, prints and exports. Bind first undoes an earlier binding, then sets everything
 * up if both the controller and the mail unit's controller exist. Pane requests are chained, so
 * sections it does not serve go to the maker found before.
 */
#include "app/calendar/CPimBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FPimWindows.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

TPimBindings::TPimBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar,
                           TContactsBindings* contacts)
    : TPimPanes(calendar.Pim()), FUi(ui), FMail(mail), FCalendar(calendar), FContacts(contacts)
{
}

TPimBindings::~TPimBindings()
{
    Bind(nullptr);
}

void TPimBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    FCalendar.SetRedrawToday(nullptr);
    TPimController& pim = FCalendar.Pim();
    // Guarded because an unbound unit has no saved maker, and moving an empty one in would wipe
    // out other units' panes.
    if (FBound) {
        FUi.CreatePane = std::move(FOtherPanes);
        ClosePanes();
        FWindows.reset();
        // The roads capture the mail controller and the main controller, so they must not stay
        // behind when those go.
        pim.Roads = {};
        // The calendar hears of no send that ends after this.
        if (TMailController* controller = FMail.Controller())
            controller->StopSends();
    }
    TMailController* controller = FMail.Controller();
    // The mail unit must be bound before this one, and unbound after it, so that its controller
    // can still be reached to stop the sends above.
    FBound = main && controller;
    if (!FBound)
        return;
    FWindows = std::make_unique<TPimWindows>(pim);
    BindRoads(*main);
    FRoutes.emplace(main->Commands(), pim);
    FOtherPanes = FUi.CreatePane.Function();
    FUi.CreatePane = [this](int section, TFrmApp& frame) {
        QWidget* pane = CreatePimPane(section, frame);
        // A null pane means the section is not one of these, so the earlier maker is asked;
        // without one the answer stays null.
        return pane || !FOtherPanes ? pane : FOtherPanes(section, frame);
    };
    // The frame is looked up at each redraw, since it may not exist yet or any more.
    FCalendar.SetRedrawToday([this] {
        if (TFrmApp* frame = FUi.Frame())
            frame->RedrawToday();
    });
}

// Call only with a mail controller present: the roads keep its pointer and use it unchecked.
void TPimBindings::BindRoads(TFrmMain& main)
{
    TPimRoads& roads = FCalendar.Pim().Roads;
    TMailController* controller = FMail.Controller();
    roads.NewMessage = [controller](const QString& subject, const QString& body) {
        controller->NewMessageWith(QString(), subject, QString(), QString(), body);
    };
    roads.PrintLines = [&main](const QStringList& lines) {
        ShowPrintPreview(lines, TPrintFonts{main.MessageFont.Name, main.MessageFont.Size});
    };
    roads.SendMessage = [controller](const TmsMessage& message, std::function<void(bool)> done) {
        return controller->SendMessageImmediately(message, std::move(done));
    };
    roads.AskExportFile = [this](bool tasks, const QString& folder) {
        return AskCalendarExportFile(FUi.Frame(), tasks, folder);
    };
    // Without a contacts unit the Books road stays unset. With one, it answers the address of the
    // live books, not a copy.
    if (FContacts)
        roads.Books = [contacts = FContacts]() -> const TAddressBooks* { return &contacts->Books.AddressBooks; };
}

