// The account editor window: a page per group of settings, tabs on the left,
// the pages each protocol needs. Its rules are TAccountEditor's; the window
// copies its controls into the editor's fields, applies a rule and shows the
// fields again.
#pragma once
#include "mail/ui/CAccountEditor.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TSkin;

class TFrmEditAccount : public QDialog {
    Q_OBJECT
public:
    TFrmEditAccount(TAccountEditorLists lists, QWidget* parent = nullptr);

    // Loads the account; a new one opens on the "Setup" page.
    void SetAccount(TtwAccount* account, bool isNew);
    TAccountEditor& Editor() { return FEditor; }
    // Reads a server's newsgroups (the fetch window); none leaves the list.
    std::function<QStringList(const TNewsgroupFetch& fetch, QWidget* caller)> FetchNewsgroups;
    // Refuses the name "Next >" would give a new account, with the reason.
    std::function<bool(const QString& name, QString* error)> CheckName;
    // Shows an error or a warning (a message box unless a test records it).
    std::function<void(const QString& text)> ShowError;
    // Asks whether a refused server certificate may be trusted for the account.
    std::function<bool(const TtwAccount& account, const QString& fingerprint, const QString& reason)>
        ApproveCertificate;

    // The skin's colours on the page control: slot 46 the tab border, 49 the
    // active tab, 63 the other tabs and the pages.
    void InitSkin(const TSkin& skin);

    void BtnOKClick();
    void BtnNextClick();
    void BtnNNTPRefreshClick();
    void BtnNNTPUnsubClick();
    void TimerNNTPLookupTimer();
    void EditNNTPAddButtonClick();

    QTabWidget* PC = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    void BuildGeneralPage();
    void BuildNewsPage();
    void BuildIncomingPage();
    void BuildOutgoingPage();
    void BuildImapPage();
    void BuildNotificationPage();
    void BuildFoldersPage();
    void BuildTemplatesPage();
    void BuildVirtualPage();
    void BuildPrivacyPage();
    void BuildSetupPage();
    void ReadFields();
    void ShowFields();
    void ShowCertificate();
    void ApplyLayout();
    // Reads the controls, applies the rule, shows the result.
    void Apply(const std::function<void()>& rule);
    void Subscribe(const QString& name, bool subscribed);
    void AllGroupChecked(int row);

    TAccountEditor FEditor;
    TtwAccount* FAccount = nullptr;
    QTimer FLookupTimer;

    QLabel* LblInServer = nullptr;
    QGroupBox* GroupServer = nullptr;
    QGroupBox* GroupPersonal = nullptr;
    QWidget* PanelOutServer = nullptr;
    QWidget* PanelUser = nullptr;
    QLineEdit *EditInServer, *EditOutServer, *EditInUser, *EditInPass, *EditName, *EditEmail;
    QCheckBox *cbSameOutgoing, *cbInSSL, *cbInStartTls, *cbCheckMail;
    QLabel* LblCert = nullptr;
    QPushButton* BtnForgetCert = nullptr;
    QListWidget *SubscribedList, *AllGroupTree;
    QPushButton *BtnNNTPRefresh, *BtnNNTPUnsub, *BtnNNTPStop, *BtnNNTPAdd;
    QLineEdit* EditNNTPAdd;
    QCheckBox *cbSkipBig, *cbLeaveDays, *cbLeaveTrash, *cbTimed, *cbPortIn, *cbJunk, *cbFetchAhead, *cbSyncAuto;
    QGroupBox* GroupLeave;
    QWidget* PanelSkip;
    QLineEdit *EditSkipSize, *EditLeaveDays, *EditInterval, *EditPortIn, *EditSyncAmount;
    QComboBox* cbTimedType;
    QLineEdit *EditReplyTo, *EditTag, *EditURL, *EditOutUser, *EditOutPass, *EditPortOut;
    QComboBox *cbSig, *cbOutAuthType;
    QGroupBox* EditOutAuth;
    QCheckBox *cbOutSSL, *cbOutTLS, *cbPortOut;
    QLineEdit *EditIMAPMailbox, *EditIMAPRoot;
    QComboBox* cbIMAPAuth;
    QCheckBox *cbSound, *cbMsgAlert, *cbConsole, *cbAlertTavoConsole, *cbLED;
    QComboBox *cbInMailbox, *cbOutMailbox, *cbDraftMailbox, *cbTrashMailbox, *cbJunkMailbox;
    QLabel* LblOutMailbox;
    QComboBox *cbTemplateN, *cbTemplateR, *cbTemplateF, *cbTemplateB;
    QCheckBox *cbInclude, *cbExclude;
    QPlainTextEdit *IncludeList, *ExcludeList;
    QCheckBox *cbEncryptIn, *cbEncryptOut;
    QLineEdit *EditEncryptPass, *EditEncryptConfirm;
    QLabel* LblEncryptWarning;
    QLineEdit* EditAccountName;
    QRadioButton *rbPOP, *rbIMAP, *rbNews, *rbRSS;
    QPushButton* BtnNext;
};
