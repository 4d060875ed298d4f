// "Program Options": the settings on 21 pages chosen from a tree, built from
// the control table of COptionsControls.h over a TOptionsState. OK writes
// them into the settings, saves "sorla.ini" and tells the windows; Cancel
// changes nothing.
#pragma once
#include "shell/COptionsState.h"
#include "shell/forms/FSelectBox.h"

#include <QDialog>
#include <QHash>
#include <functional>

class IAddressBookStore;
class IRegistration;
class ITextLists;
class IUiPrompts;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvancedTree;
class TBookListPage;
class TIniFile32;

// What the dialog needs of the program; the controller's binding fills it.
struct TSettingsHost {
    TMainSettings* Settings = nullptr;
    TOptionsContext Context;
    IUiPrompts* Prompts = nullptr;
    TIniFile32* Positions = nullptr; // combo histories; none keeps none
    IRegistration* Registration = nullptr;
    int* LastPage = nullptr;         // the page used last, for the next opening
    bool* FileDialogOpen = nullptr;  // held while a file or folder dialog shows
    // True when the privacy password was typed right.
    std::function<bool()> CheckPrivacyPassword;
    std::function<void(const QString&)> HelpOnTopic;
    std::function<void()> ResetPath;
    std::function<void(const QString&)> PlaySound;
    TMailboxRowSource MailboxRows;
    // The address books: reloaded after OK when the list changed.
    IAddressBookStore* Books = nullptr;
    ITextLists* TextLists = nullptr;
    QString AddressFolder; // resolved, with its trailing "/"
    // The book the address window shows; none: [Program] DefaultBook.
    std::function<QString()> CurrentBookName;
    // After OK saved: the running windows take the settings over.
    std::function<void(const TOptionsOutcome&, const TOptionsContext&)> Applied;
};

class TfrmSettingsPIM : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSettingsPIM(TSettingsHost host, QWidget* parent = nullptr);

    QTreeWidget* TreeView;
    QStackedWidget* PC;
    QLabel* PnlTitle;
    TAdvancedTree* TreeAdv;
    TBookListPage* BookPage;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnMakeDefaultMail;
    QPushButton* btnMakeDefaultNews;

    void InitPanel(const QString& caption);
    void InitPanelByIndex(int page);
    void SetPane(int page);
    // The number of the page shown; -1 for none.
    int ShownPage() const;
    bool Refused() const { return FRefused; }
    // The widget of a control of the table, by its key.
    QWidget* Control(const QString& key) const { return FControls.value(key); }
    const TOptionsState& State() const { return FState; }
    // A setting's value learned after the dialog opened (a password the
    // secret store answered late): shown unless the user changed the control.
    void TakeLoaded(const QString& key);

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void FormActivate();
    void BuildTree();
    void BuildPages();
    QWidget* BuildPage(int page);
    void AddPageButtons(int page, QWidget* pageWidget);
    QWidget* MakeControl(const TOptionControl& control, QWidget* parent);
    QWidget* MakeChooser(const TOptionControl& control, QWidget* parent);
    void ShowValue(const TOptionControl& control);
    void ShowValues();
    void ShowEnabled();
    void Changed(const QString& key, const QVariant& value);
    void TreeViewItemSelectedChange(QTreeWidgetItem* item);
    bool PasswordGranted();
    void btnOKClick();
    void ChooseFile(const QString& key, bool folder, const QString& filter);
    void ChooseColour(const QString& key);
    void MakeDefault(QPushButton* button, bool news);
    void SelectEntry(QTreeWidgetItem* item);
    void ReloadBooks();
    void RelocateBooks(const QString& oldFolder, IUiPrompts& prompts);

    TSettingsHost FHost;
    TOptionsState FState;
    QHash<QString, QWidget*> FControls;
    QHash<int, QWidget*> FPages;
    bool FRefused = false;
    bool FActivated = false;
    bool FShowing = false; // values are being put into the widgets
};
