/*
 * Opens the filter, junk-mail, script, event and search windows and gives them their access to the
 * running program. Bind sets the main window that nearly everything here depends on, and the entry
 * points that open windows do nothing until it is set. Host gathers pointers, folder names and
 * callbacks into one TAutomationHost, which is built anew for each window. The filters and scripts
 * windows are kept between calls, while the others are modal and live on the stack until they
 * close.
 */
#include "automation/forms/FAutomationWindows.h"

#include "automation/Bayes.h"
#include "automation/CEventsService.h"
#include "automation/CFilterBinding.h"
#include "automation/CFilterEngine.h"
#include "automation/CJunkMailService.h"
#include "automation/forms/FCreateFilter.h"
#include "automation/forms/FEditEvent.h"
#include "automation/forms/FEvents.h"
#include "automation/forms/FFilters.h"
#include "automation/forms/FFind.h"
#include "automation/forms/FJunk.h"
#include "automation/forms/FScripts.h"
#include "foundation/CCodePages.h"
#include "foundation/FListFillers.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"
#include "shell/CViewPages.h"
#include "shell/FMain.h"
#include "shell/ICalendarCommands.h"
#include "shell/CCommandRouter.h"
#include "shell/ICommandTargets.h"
#include "shell/IFocusBox.h"
#include "shell/IMailStore.h"
#include "shell/IPimServices.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FUiServices.h"

#include <QDateTime>

TAutomationWindows::TAutomationWindows(TFormUiServices& ui, TFilterBinding& filters, TJunkMailService& junk,
                                       TEventsService& events, TAutomationLinks links)
    : FUi(ui), FFilters(filters), FJunk(junk), FEvents(events), FLinks(std::move(links))
{
}

// Unbinding deletes the kept windows, whose host callbacks capture this object.
TAutomationWindows::~TAutomationWindows() { Bind(nullptr); }

// The kept windows hold a host built from the previous main window, so they are deleted before
// FMain changes. The next ShowFilters or ShowScripts builds them from the new one.
void TAutomationWindows::Bind(TFrmMain* main, TFrmParser* parser)
{
    if (FFiltersWindow)
        delete FFiltersWindow.data();
    if (FScriptsWindow)
        delete FScriptsWindow.data();
    FMain = main;
    FParser = parser;
}

// Needs a bound main window, as FMain is read without a check. Accounts that are not enabled are
// left out, while a missing template or calendar service just leaves its list empty.
TFilterChoices TAutomationWindows::Choices() const
{
    TFilterChoices choices;
    if (const TtwAccounts* accounts = FMain->Accounts())
        for (int i = 0; i < accounts->Count(); ++i)
            if (accounts->Items(i)->Enabled)
                choices.Accounts << accounts->Items(i)->Name;
    for (const QString& mark : FMain->Settings.Marks.Desc)
        choices.MarkNames << mark;
    FillScriptNames(choices.Scripts, FMain->ScriptsFolder);
    if (ITemplates* templates = FMain->Services().Templates)
        choices.Templates = templates->TemplateNames();
    FLinks.AddressBookNames(FMain->Services().AddressBooks, choices.Books, choices.Groups);
    if (const ICalendarCommands* calendars = CalendarCommands())
        choices.Calendars = calendars->ActiveCalendars();
    AddSelectionChoices(choices);
    return choices;
}

// The first selected message's sender, first recipient and subject are offered as values.
void TAutomationWindows::AddSelectionChoices(TFilterChoices& choices) const
{
    const QList<TIndexItem*> selected = FMain->SelectedMessages ? FMain->SelectedMessages() : QList<TIndexItem*>();
    // On an empty list value(0) gives a null pointer, where at(0) would be out of range.
    const TIndexItem* item = selected.value(0);
    if (!item)
        return;
    choices.HasSelection = true;
    choices.SelectedSender = GetEmailAddress(item->From);
    choices.SelectedRecipient = GetEmailAddress(item->To);
    choices.SelectedSubject = item->Subject;
}

// Without a main window the result is a default host with null pointers and empty callbacks.
// Otherwise the settings are passed as pointers, so windows work on the live ones, but the folder
// names are copies from the time of the call. The callbacks look up the selection, the shown
// mailbox and the databases only when they run.
TAutomationHost TAutomationWindows::Host()
{
    TAutomationHost host;
    if (!FMain)
        return host;
    TFrmMain* main = FMain;
    host.Engine = FFilters.Current();
    host.Program = &main->Settings.Program;
    host.Skin = &main->Settings.Skin;
    host.Positions = main->PositionFile();
    host.MailFolder = main->MailFolder;
    host.ScriptsFolder = main->ScriptsFolder;
    host.WordLists = FJunk.ListFiles();
    host.MailboxRows = FLinks.MailboxRows(main->MailFrame());
    host.Choices = [this] { return Choices(); };
    // A list of links (Search, New Mail) holds no messages: no rule files mail there.
    host.CurrentMailboxPath = [this] {
        const TtwMailbox* shown = FUi.ShownMailbox();
        return shown && shown->AcceptsMessages ? shown->GetPath(false, true) : QString();
    };
    host.CheckPrivacyPassword = [main] { return main->CheckPrivacyPassword(); };
    host.SetJunkFilterEnabled = [main](bool enabled) { main->Settings.SetJunkFilterEnabled(enabled); };
    // The inner lambda captures kind by reference, so RunOnShownSelection must call it before
    // returning and must not keep it.
    host.RunFiltersOnSelection = [this](int kind) {
        FLinks.RunOnShownSelection(
            [&](IFilterSelection& selection) { FFilters.RunFiltersOnSelection(kind, selection); });
    };
    host.ShowJunkMail = [this] { ShowJunkMail(); };
    host.SaveAllInformation = [main] { main->SaveAllInformation(); };
    host.OpenFileWithShell = [](const QString& file) {
        if (ICommandTargets* targets = CommandTargets())
            targets->OpenFileWithShell(file);
    };
    AddJunkHost(host);
    AddScriptsHost(host);
    return host;
}

// The junk-mail window's counts and its "learn from the selection".
void TAutomationWindows::AddJunkHost(TAutomationHost& host)
{
    // A database that is not there counts as 0 tokens. Both are fetched again at each call, so the
    // counts follow later learning.
    host.TokenCounts = [this] {
        const TBayesDB* spam = FJunk.SpamDatabase();
        const TBayesDB* good = FJunk.GoodDatabase();
        return std::pair{spam ? spam->TokenCount() : 0, good ? good->TokenCount() : 0};
    };
    // Learning goes through the same menu commands as the main window's, so this callback needs no
    // selection of its own.
    host.LearnSelected = [](bool junk) {
        RunMenuCommand(junk ? TMenuCommand::MenuIsSpamClick : TMenuCommand::MenuIsNotSpamClick,
                       TCommandSender{TCommandSender::TKind::Frame, nullptr});
    };
}

namespace {

// A tool window is shown over the frame and takes the keys, new or not.
void ShowOnTop(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

TFrmFilters* TAutomationWindows::FiltersWindow() const { return FFiltersWindow; }

void TAutomationWindows::ShowFilters()
{
    if (!FMain)
        return;
    // A window that already exists is only raised and keeps the host it was built with.
    if (!FFiltersWindow)
        FFiltersWindow = new TFrmFilters(Host(), FUi.Frame());
    ShowOnTop(FFiltersWindow);
}

void TAutomationWindows::ShowJunkMail()
{
    if (!FMain)
        return;
    // Built afresh each time, so the dialog starts from the current word lists and folders. exec()
    // holds this function until it closes.
    TFrmJunk dialog(Host(), FUi.Frame());
    dialog.exec();
}

TFrmScripts* TAutomationWindows::ScriptsWindow() const
{
    return FScriptsWindow;
}

void TAutomationWindows::ShowScripts()
{
    if (!FMain)
        return;
    if (!FScriptsWindow)
        FScriptsWindow = new TFrmScripts(Host(), FUi.Frame());
    ShowOnTop(FScriptsWindow);
}

void TAutomationWindows::ShowScriptButtons()
{
    ShowScripts();
    // ShowScripts creates nothing without a main window, so the pointer may still be null here.
    if (FScriptsWindow)
        FScriptsWindow->PC->setCurrentWidget(FScriptsWindow->TabButtons);
}

bool TAutomationWindows::NewFilter(const QString& header, const QString& search, int listKind)
{
    if (!FMain)
        return false;
    TFrmCreateFilter dialog(Host(), FUi.Frame());
    return dialog.NewFilter(header, search, nullptr, listKind);
}

// Reads FMain unchecked; EditEvents and EditEvent test it before they call this. Without a mail
// store the list is empty.
QStringList TAutomationWindows::MailboxPaths() const
{
    QStringList paths;
    if (IMailStore* store = FMain->MailStore())
        FillMailboxList(store->LocalTree(), paths);
    return paths;
}

void TAutomationWindows::ShowSaveError(const QString& error)
{
    FMain->Ui().ShowMessage(QStringLiteral("The events could not be saved: ") + error, TMessageKind::Error);
}

void TAutomationWindows::EditEvents()
{
    if (!FMain)
        return;
    TFrmEvents window(Host(), FEvents.List, MailboxPaths(), FUi.Frame());
    window.exec();
}

bool TAutomationWindows::EditEvent(int index, bool saveNow)
{
    // Valid indexes run from 0 to Count() - 1: with three events, 3 is turned away.
    if (!FMain || index < 0 || index >= FEvents.List.Count())
        return false;
    TFrmEditEvent editor(Host(), MailboxPaths(), FUi.Frame());
    editor.LoadFromEvent(*FEvents.List.Items(index));
    if (editor.exec() != QDialog::Accepted)
        return false;
    // The event is written only after the editor was accepted, so cancelling leaves it as it was.
    editor.SaveToEvent(*FEvents.List.Items(index));
    // Marks the list as differing from its file. When saveNow is false nothing is written here,
    // and this flag is what records the pending change.
    FEvents.List.InSync = false;
    QString error;
    if (saveNow && !FEvents.List.SaveToFile(&error))
        ShowSaveError(error);
    // True means that the event was changed in memory; a failed save has been reported to the user
    // but does not alter the result.
    return true;
}

// "Current folder" is the folder the list shows when it is a mail folder, else In.
TFindHost TAutomationWindows::FindHost(TtwMailbox* folder) const
{
    IMailStore* store = FMain->MailStore();
    TFindHost find;
    find.Results = store->SystemMailbox(mtSearch);
    find.LocalFolders = store->LocalTree().Mailboxes;
    find.StartFolder = folder;
    if (!find.StartFolder) {
        TtwMailbox* shown = FUi.ShownMailbox();
        // The comparison relies on the order of the mailbox types: those up to mtJunk count as
        // mail folders here, so new types must be placed with that in mind.
        find.StartFolder = shown && shown->MailboxType <= mtJunk ? shown : store->FindMailbox(QStringLiteral("In"));
    }
    find.SettingsFile = FMain->DataFolder + FMain->SettingsFileName;
    if (const IFocusBox* box = FocusBox())
        find.FocusText = box->DisplayFocus();
    if (const TFrmApp* frame = FUi.Frame())
        find.View = frame->GetView();
    find.Store = store;
    find.DefaultAccount = FMain->Settings.Mail.DefaultAccount;
    // offsetFromUtc gives seconds, east positive: UTC+5:30 is 19800, hence 330 minutes. The offset
    // is the one in force now, daylight saving included.
    find.ZoneMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    find.SystemCodePage = CodePages::SystemCodePage();
    // The frame is looked up when results are shown, not when the search window opens.
    find.ShowResults = [this](TtwMailbox* results) { FLinks.ShowResults(results, FUi.Frame()); };
    return find;
}

void TAutomationWindows::SearchMessages(TtwMailbox* folder)
{
    // FindHost uses the store at once, so a search without one has to stop here.
    if (!FMain || !FMain->MailStore())
        return;
    TFrmFind window(Host(), FindHost(folder), FUi.Frame());
    window.exec();
}
