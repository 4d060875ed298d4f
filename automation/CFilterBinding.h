// The filter engine bound to the controller: its lists in the data folder,
// the store, scripts and junk service of the program, and the windows an
// action reaches. Until it is bound (and after) it runs no rule.
#pragma once
#include "automation/IFilterHost.h"
#include "shell/IMailServices.h"
#include "shell/IMessageFilters.h"

#include <functional>
#include <memory>

class TFilterEngine;
class IFilterSelection;
class IPrintTargets;
class TFrmMain;
class TJunkMailService;

class TFilterBinding final : public IFilterLists, public IMessageFilters, public IFilterHost {
public:
    TFilterBinding(IScripts& scripts, std::function<bool()> scriptsBusy, TJunkMailService& junk);
    ~TFilterBinding() override;

    void Bind(TFrmMain* main);
    // The program's printing, for the "print" action; none prints nothing.
    void UsePrinting(IPrintTargets* printing) { FPrint = printing; }
    // The address books, for the "add to address book" action; none adds nothing.
    void UseAddressBooks(IScriptAddressBooks* books) { FBooks = books; }
    TFilterEngine* Engine() const { return FEngine.get(); }
    // The engine with the folders, accounts and word lists as the controller
    // holds them now.
    TFilterEngine* Current() const;
    // A list run by hand over a selection: of that kind (0 to 7, 9 the junk
    // test), or one of the eight "Filter Selected" items by its name ("Manual11" ...).
    void RunFiltersOnSelection(int kind, IFilterSelection& selection) const;
    void RunFiltersFromMenu(const QString& itemName, IFilterSelection& selection) const;

    // --- IFilterLists ---
    bool LoadFilters(QString* error) override;
    void AddScriptFilter(TScriptFilterList list, const QString& scriptName) override;
    bool SaveFilters(QString* error) override;
    void FilterMessage(TmsMessage& message, TIndexItem* item, int list, TtwAccount* account,
                       TtwMailbox* mailbox) override;
    void RunFilterRule(const QString& line, TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox,
                       TtwAccount* account, int runMode) override;

    // --- IMessageFilters ---
    bool FilterMessage(TmsMessage& message, TIndexItem* item, TtwMailbox* mailbox, TtwAccount* account,
                       TFilterList list) override;
    bool HasFilters(TFilterList list) const override;
    bool FiltersBusy() const override;
    bool ScriptsBusy() const override { return FScriptsBusy(); }
    void WaitForFiltersIdle(const std::function<bool()>& stopped) override;
    void EnsureFiltersIdle() override;

    // --- IFilterHost ---
    IMailStore* MailStore() override;
    IScripts* Scripts() override { return &FScripts; }
    QString MailFolder() const override;
    QString TempFolder() const override;
    void KeepAlive() override;
    void ShowDialogText(const QString& text, TmsMessage& message) override;
    void PlaySound(const QString& file) override;
    void PrintMessage(TmsMessage& message) override;
    void Launch(const QString& target) override;
    IScriptAddressBooks* AddressBooks() override { return FBooks; }
    void Log(const QString& line) override;

private:
    IScripts& FScripts;
    std::function<bool()> FScriptsBusy;
    TJunkMailService& FJunk;
    TFrmMain* FMain = nullptr;
    IPrintTargets* FPrint = nullptr;
    IScriptAddressBooks* FBooks = nullptr;
    std::unique_ptr<TFilterEngine> FEngine;
};
