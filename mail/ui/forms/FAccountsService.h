// The accounts service of the running program: the accounts dialog with the
// privacy lock, the editor on one account and an account edited by name.
#pragma once
#include "shell/IAccountsService.h"

#include <functional>

class QWidget;
class IMailFrame;
class TMailController;
class TFrmEditAccount;
class TFrmAccounts;
struct TAccountEditorLists;
struct TNewsgroupFetch;

class TAccountsWindows final : public IAccountsService {
public:
    // parent gives the window the dialogs belong to (the frame; none headless).
    TAccountsWindows(IMailFrame& main, TMailController* controller, std::function<QWidget*()> parent);

    void Accounts1Click() override;
    bool EditAccount(TtwAccount& account, bool save, bool isNew) override;
    void EditAccountName(const QString& name) override;

    // Each window made, before it is shown; tests drive them here.
    std::function<void(TFrmAccounts&)> OnAccountsShown;
    std::function<void(TFrmEditAccount&)> OnEditorShown;
    // Reads a news server's groups for the editor's "Refresh List".
    std::function<QStringList(const TNewsgroupFetch& fetch, QWidget* caller)> FetchNewsgroups;

private:
    TAccountEditorLists EditorLists() const;
    bool RunEditor(TtwAccount& account, bool isNew, const std::function<bool(const QString&, QString*)>& checkName);

    IMailFrame& FMain;
    TMailController* FController;
    std::function<QWidget*()> FParent;
};
