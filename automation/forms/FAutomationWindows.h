// The filter, junk-mail and scripts windows opened in the running program:
// "&Filters..." (F4, the toolbar's filter buttons, the tray), "&Junk Mail
// Filters..." (Ctrl+F4) and the Create Filter dialog of the message list's
// commands, "Events..." (Ctrl+F9), over the controller's lists, settings and
// folders.
#pragma once
#include "automation/forms/FAutomationHost.h"
#include "shell/IAutomationWindows.h"

#include <QPointer>

class IAddressBookStore;
class IFilterSelection;
class IMailFrame;
class TEventsService;
class TFilterBinding;
class TJunkMailService;
class TFormUiServices;
class TFrmFilters;
class TFrmScripts;
class TFrmMain;
class TFrmApp;
class TFrmParser;
class TtwMailbox;
struct TFindHost;

// What the windows reach of the subsystems beside them; app/ connects them.
struct TAutomationLinks {
    // The books' names and their groups ("Book/Group") into books and groups.
    std::function<void(const IAddressBookStore* store, QStringList& books, QStringList& groups)> AddressBookNames;
    // The folder pickers' rows of the folder tree.
    std::function<TMailboxRowSource(IMailFrame& main)> MailboxRows;
    // A run over the messages the list shows selected.
    std::function<void(const std::function<void(IFilterSelection&)>& run)> RunOnShownSelection;
    // The search results in the message list.
    std::function<void(TtwMailbox* results, TFrmApp* frame)> ShowResults;
};

class TAutomationWindows final : public IAutomationWindows {
public:
    TAutomationWindows(TFormUiServices& ui, TFilterBinding& filters, TJunkMailService& junk, TEventsService& events,
                       TAutomationLinks links);
    ~TAutomationWindows() override;

    // The parser runs the scripts window's debug runs; it outlives the binding.
    void Bind(TFrmMain* main, TFrmParser* parser = nullptr);
    // What the windows see of the program now.
    TAutomationHost Host();
    TFrmFilters* FiltersWindow() const;
    TFrmScripts* ScriptsWindow() const;

    void ShowFilters() override;
    void ShowJunkMail() override;
    void ShowScripts() override;
    void ShowScriptButtons() override;
    bool NewFilter(const QString& header, const QString& search, int listKind) override;
    void EditEvents() override;
    bool EditEvent(int index, bool saveNow) override;
    void SearchMessages(TtwMailbox* folder) override;

private:
    TFilterChoices Choices() const;
    void AddSelectionChoices(TFilterChoices& choices) const;
    QStringList MailboxPaths() const;
    void AddJunkHost(TAutomationHost& host);
    void AddScriptsHost(TAutomationHost& host);
    void ShowSaveError(const QString& error);
    TFindHost FindHost(TtwMailbox* folder) const;

    TFormUiServices& FUi;
    TFilterBinding& FFilters;
    TJunkMailService& FJunk;
    TEventsService& FEvents;
    TAutomationLinks FLinks;
    TFrmMain* FMain = nullptr;
    TFrmParser* FParser = nullptr;
    QPointer<TFrmFilters> FFiltersWindow;
    QPointer<TFrmScripts> FScriptsWindow;
};
