// The scripts side bound to the controller: the interpreter on the
// controller's folders and accounts, the scripts service the controller
// calls, and the frame's Escape key and progress during a run. The junk
// service as the controller's junk mail, counting false negatives in its
// settings and tracing to its debug log. The filter engine as the
// controller's filter lists and the mail threads' filters.
#pragma once
#include "automation/CFilterBinding.h"
#include "contacts/CScriptAddressBooks.h"
#include "mail/ui/CScriptSelection.h"
#include "app/IBindingUnit.h"
#include "automation/CEventsService.h"
#include "automation/CJunkMailService.h"
#include "automation/forms/FAutomationWindows.h"
#include "automation/forms/FScriptDesktop.h"
#include "foundation/CScopedBinding.h"
#include "mail/transport/CScriptMailSender.h"
#include "shell/IMessageFilters.h"
#include "shell/IPimSearch.h"
#include "shell/IPimServices.h"

#include <memory>
#include <optional>

class TFormUiServices;
class TFrmMain;
class TFrmParser;
class IPrintTargets;
class TMainScriptHost;
class TPimSearch;
class TScriptsService;

class TAutomationBindings final : public IBindingUnit, public IScripts {
public:
    explicit TAutomationBindings(TFormUiServices& ui);
    ~TAutomationBindings() override;

    // The scripts service: it runs nothing until bound.
    void AddServices(TShellServices& services) override;
    void Bind(TFrmMain* main) override;
    TFrmParser* Parser() const { return FParser.get(); }
    // The address books the address statements and the filters' address action
    // change; none: they change nothing.
    void UseAddressBooks(TAddressBookService& books)
    {
        FAddressBooks.emplace(books);
        Filters.UseAddressBooks(&*FAddressBooks);
    }
    // The program's printing of the print statements and the filters' print
    // action; none: they print nothing.
    void UsePrinting(IPrintTargets& targets)
    {
        FPrint = &targets;
        Filters.UsePrinting(&targets);
    }
    // Given to the controller's services before the controller exists.
    TJunkMailService JunkMail;
    // The filter lists and engine: the services' filters and the filters of
    // the mail threads.
    TFilterBinding Filters{*this, [this] { return Busy(); }, JunkMail};
    // The controller's events of "events.ini".
    TEventsService Events;
    // The filter, junk-mail and scripts windows over them.
    TAutomationWindows Windows;

    bool RunScriptFile(const QString& fileName, int runMode) override;
    void RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
                      int runMode) override;
    void StopScript() override;
    QStringList SaveBuiltIn(const QString& folder) override;
    bool Busy() const;

private:
    void BindPrinting(TMainScriptHost& host);
    void BindWindows(TFrmMain* main);

    TFormUiServices& FUi;
    std::unique_ptr<TMainScriptHost> FHost;
    std::unique_ptr<TFrmParser> FParser;
    std::unique_ptr<TScriptsService> FService;
    // Scripts run on the selected messages walk the shown list.
    TScriptSelection FSelection;
    std::optional<TScriptAddressBooks> FAddressBooks;
    // The scripts' own SMTP sends.
    std::unique_ptr<TScriptMailSender> FMailSender;
    IPrintTargets* FPrint = nullptr;
    // The beep, clipboard, input dialogs, help and Escape of a run.
    TScriptDesktop FDesktop;
    std::optional<TScopedBinding<SetMessageFilters>> FMessageFilters;
    std::optional<TScopedBinding<SetAutomationWindows>> FWindows;
    // The contact, calendar, note and diary searches of "Search".
    std::unique_ptr<TPimSearch> FPimSearch;
    std::optional<TScopedBinding<SetPimSearch>> FPimBinding;
};
