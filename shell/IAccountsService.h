// The accounts dialogs as the controller, the frame's commands and the links
// reach them: the accounts dialog, the editor of one account and an account
// edited by name. mail/ui implements it; app/ binds it.
#pragma once
#include <QString>

class TtwAccount;

class IAccountsService {
public:
    virtual ~IAccountsService() = default;
    // "&Accounts Setup...": the accounts dialog, modal.
    virtual void Accounts1Click() = 0;
    // The editor on the account (a new one opens on its "Setup" page). On OK
    // the account is marked modified and, with save, the accounts file
    // written; true on OK.
    virtual bool EditAccount(TtwAccount& account, bool save, bool isNew) = 0;
    // The editor, with saving, on the account of that name; nothing when none has it.
    virtual void EditAccountName(const QString& name) = 0;
};

// The service of the running program, or null before app/ bound one.
IAccountsService* AccountsService();
IAccountsService* SetAccountsService(IAccountsService* service);
