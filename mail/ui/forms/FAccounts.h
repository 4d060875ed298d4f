// The accounts dialog "Email, Newsgroup and RSS Accounts": the rows of the
// working copies with their check boxes, the quick links, the default
// account, the commands of its context menu, and OK's write-back. Its rules
// are TAccountsDialog's.
#pragma once
#include "mail/ui/CAccountsDialog.h"

#include <QDialog>
#include <QListWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

// The rows: HTML text, a check box, several selected, dragged to reorder.
class TAccountTree : public QListWidget {
    Q_OBJECT
public:
    explicit TAccountTree(QWidget* parent = nullptr);
    std::function<void(int from, int to)> OnMove;

protected:
    void dropEvent(QDropEvent* event) override;
};

class TFrmAccounts : public QDialog {
    Q_OBJECT
public:
    // Without a model the dialog is locked: the privacy password was wrong.
    TFrmAccounts(TAccountsDialog* model, IAccountsWriteBack& host, QWidget* parent = nullptr);

    // The editor on a working copy; true on OK.
    std::function<bool(TtwAccount& account, bool isNew)> EditAccount;
    // Prompts, a window each unless a test answers them.
    std::function<bool(QString& name)> AskNewName;
    std::function<bool(const QString& question)> AskPaste;
    std::function<void(const QString& text)> ShowInfo;
    std::function<void(const QString& text)> ShowError;

    void Init();
    void InitTree();
    void SetDefaultAccount();
    void UpdateTotal();
    QList<int> SelectedRows() const;

    void BtnNewClick();
    void BtnEditClick();
    void BtnRenameClick();
    void BtnDeleteClick();
    void MenuDuplicateClick();
    void CopySMTPClick();
    void PasteSMTPClick();
    void MenuSortClick();
    void SelectAll1Click();
    void BtnOKClick();

    TAccountTree* AccountTree = nullptr;
    QComboBox* cbDefaultAccount = nullptr;
    QMenu* PopupTree = nullptr;
    QPushButton* BtnOK = nullptr;
    QLabel* LblTotal = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildPopup();
    void AccountTreeItemSelectedChange();
    void AccountTreeItemChecked(QListWidgetItem* item);
    void cbCheckClick(QCheckBox* box);
    void SelectRows(const QList<int>& rows);

    TAccountsDialog* FModel;
    IAccountsWriteBack& FHost;
    QWidget* FMain = nullptr;
    QLabel* FLocked = nullptr;
    QCheckBox* FLinks[4] = {};
    QAction* FPaste = nullptr;
    bool FFilling = false;
};
