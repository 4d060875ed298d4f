#include "app/calendar/CPimBindings.h"

#include "app/calendar/CCalendarBindings.h"
#include "app/contacts/CContactsBindings.h"
#include "app/mail/CMailUiBindings.h"
#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FDiaries.h"
#include "calendar/views/forms/FNotes.h"
#include "calendar/views/forms/FPimWindows.h"
#include "mail/model/CmsMessage.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/forms/FPrintPreview.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FSidebar.h"
#include "shell/forms/FUiServices.h"

#include <QFileDialog>
#include <QTimer>

TPimBindings::TPimBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar,
                           TContactsBindings* contacts)
    : FUi(ui), FMail(mail), FCalendar(calendar), FContacts(contacts)
{
}

TPimBindings::~TPimBindings()
{
    Bind(nullptr);
}

TFrmNotes* TPimBindings::NotesPane() const
{
    return static_cast<TFrmNotes*>(FNotesPane.data());
}

TFrmDiaries* TPimBindings::DiariesPane() const
{
    return static_cast<TFrmDiaries*>(FDiariesPane.data());
}

QWidget* TPimBindings::CreatePane(int section, TFrmApp& frame)
{
    if (section == ssNotes) {
        auto* pane = new TFrmNotes(FCalendar.Pim(), frame.Main().Settings.Skin);
        FNotesPane = pane;
        // The side bars exist once the frame has placed its panes.
        QTimer::singleShot(0, pane, [&frame, &pim = FCalendar.Pim()] {
            for (TFrmSidebar* bar : frame.findChildren<TFrmSidebar*>())
                bar->OnNewNote = [&pim] { pim.NewNote(); };
        });
        return pane;
    }
    if (section == ssDiary) {
        auto* pane = new TFrmDiaries(FCalendar.Pim(), frame.Main().Settings.Skin);
        FDiariesPane = pane;
        QTimer::singleShot(0, pane, [&frame, &pim = FCalendar.Pim()] {
            for (TFrmSidebar* bar : frame.findChildren<TFrmSidebar*>())
                bar->OnNewDiary = [&pim] { pim.NewDiary(); };
        });
        return pane;
    }
    return FOtherPanes ? FOtherPanes(section, frame) : nullptr;
}

void TPimBindings::Bind(TFrmMain* main)
{
    FRoutes.reset();
    TPimController& pim = FCalendar.Pim();
    if (FBound) {
        FUi.CreatePane = std::move(FOtherPanes);
        delete FNotesPane.data();
        delete FDiariesPane.data();
        FWindows.reset();
        pim.Roads = {};
        // The calendar hears of no send that ends after this.
        if (TMailController* controller = FMail.Controller())
            controller->StopSends();
    }
    TMailController* controller = FMail.Controller();
    FBound = main && controller;
    if (!FBound)
        return;
    FWindows = std::make_unique<TPimWindows>(pim);
    BindRoads(*main);
    FRoutes.emplace(main->Commands(), pim);
    FOtherPanes = FUi.CreatePane.Function();
    FUi.CreatePane = [this](int section, TFrmApp& frame) { return CreatePane(section, frame); };
}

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
        QFileDialog dialog(FUi.Frame());
        dialog.setDirectory(folder);
        dialog.setDefaultSuffix(QStringLiteral("ics"));
        if (tasks)
            SetupExportTasksDialog(&dialog);
        else
            SetupExportCalendarDialog(&dialog);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().constFirst()
                                                                                       : QString();
    };
    if (FContacts)
        roads.Books = [contacts = FContacts]() -> const TAddressBooks* { return &contacts->Books.AddressBooks; };
}

