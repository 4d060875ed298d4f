// The accounts dialog without its window: working copies of every account,
// their rows in list order, the quick links, the default-account list, the
// dialog's own SMTP clipboard and the write-back on OK. Nothing reaches the
// program's accounts before SaveAccounts.
#pragma once
#include "mail/model/CAccounts.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IAccountsWriteBack;

// The four quick-link boxes.
enum class TQuickLink { Console, CheckMail, LeaveMail, TimedCheck };
// A box over the selected rows: all off, all on, or mixed (grey).
enum class TLinkState { Off, On, Mixed };

class TAccountsDialog {
public:
    // The working copies are made from the program's accounts in list order.
    TAccountsDialog(TtwAccounts& accounts, const QString& defaultAccount);
    ~TAccountsDialog();
    TAccountsDialog(const TAccountsDialog&) = delete;
    TAccountsDialog& operator=(const TAccountsDialog&) = delete;

    // --- Rows (accounts not marked deleted, in the dialog's order) ---
    int RowCount() const { return int(FRows.size()); }
    TtwAccount* RowAccount(int row) const;
    int RowOf(const TtwAccount* account) const;
    // The working copy of that name (trimmed, any case); none.
    TtwAccount* GetAccount(const QString& name) const;
    // The row's three-line HTML text.
    static QString AccountRowHtml(const TtwAccount& account);

    // False with the message to show for a name that is empty, holds a line
    // break or is another account's in any case.
    bool CheckName(const QString& name, const TtwAccount* except, QString* error) const;

    // --- Commands; each changes working copies only ---
    // "My Account", numbered past every name in use.
    QString NewAccountName() const;
    // An account the editor accepted as new: it gets the last row.
    void AddNewAccount(std::unique_ptr<TtwAccount> account);
    // The editor changed the row's copy.
    void AccountEdited(int row);
    // False with the message to show when the name is refused.
    bool Rename(int row, const QString& newName, QString* error);
    // "Copy of X" (then numbered) in the copied row's place; its row.
    int Duplicate(int row);
    void Delete(const QList<int>& rows);
    void MoveRow(int from, int to);
    void SortAccounts();
    void SetEnabled(int row, bool enabled);
    TLinkState QuickLinkState(TQuickLink link, const QList<int>& rows) const;
    void SetQuickLink(TQuickLink link, bool value, const QList<int>& rows);

    // --- SMTP clipboard (the dialog's own) ---
    // The information text shown after the copy.
    QString CopySmtp(int row);
    bool HasCopiedSmtp() const { return FSmtpCopied; }
    QString PasteSmtpQuestion() const;
    void PasteSmtp(const QList<int>& rows);

    // --- Default account ---
    // The sorted names of the rows' accounts.
    QStringList DefaultAccountNames() const;
    // The entry the box shows: kept while its account is there, else the
    // program's default, else the first name.
    QString DefaultChoice() const { return FDefaultChoice; }
    void ChooseDefault(const QString& name);
    bool DefaultChanged() const { return FDefaultChanged; }

    bool Changed() const { return FChanged; }

    // OK: the changed copies written back into the program's accounts, each
    // into the account it was copied from, then the accounts file saved.
    // False with the reason when an account could not be written or saved.
    bool SaveAccounts(IAccountsWriteBack& host, QString* error);

private:
    struct TCopy {
        std::unique_ptr<TtwAccount> Account;
        TtwAccount* Source = nullptr; // none for a new or duplicated copy
        bool Deleted = false;
    };
    TCopy* CopyOf(const TtwAccount* account) const;
    bool IsSource(const TtwAccount* account) const;
    bool NameInUse(const QString& name, const TtwAccount* except) const;
    void InsertRow(int position, TtwAccount* account);
    void Renumber(int first);
    void RefreshDefaultChoice();
    void WriteBack(TCopy& copy, IAccountsWriteBack& host, QStringList& errors);
    void Remove(TCopy& copy, IAccountsWriteBack& host);

    TtwAccounts& FAccounts;
    QString FProgramDefault;
    std::vector<TCopy> FCopies;
    std::vector<TtwAccount*> FRows;
    TtwAccount FSmtpClip;
    bool FSmtpCopied = false;
    QString FDefaultChoice;
    bool FDefaultChanged = false;
    bool FChanged = false;
};

// What the write-back asks of the program around the accounts list.
class IAccountsWriteBack {
public:
    virtual ~IAccountsWriteBack() = default;
    // A new account: its online folder made and its server tree built.
    virtual void AccountAdded(TtwAccount& account) = 0;
    // A news account's group list changed: its online folder rebuilt.
    virtual void NewsgroupsChanged(TtwAccount& account) = 0;
    // The account's server root folders follow its name.
    virtual void AccountChanged(TtwAccount& account) = 0;
    // The account is about to be freed: its online folder detached, its
    // server folders and their files deleted, no pointer left to it.
    virtual void AccountDeleted(TtwAccount& account) = 0;
    virtual bool SaveAccountsFile(QString* error) = 0;
};
