// "Search": the quick search (one text in the raw mailbox files) and the
// detailed search (three rule rows over the records), the scope, the report;
// every hit is linked into the search results folder.
#pragma once
#include "automation/CSearchEngine.h"
#include "automation/forms/FAutomationHost.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class IMailStore;
class TtwMailbox;

// What the search window needs of the program besides the automation host.
struct TFindHost {
    TtwMailbox* Results = nullptr;
    // The user's top-level folders: "all folders".
    QList<TtwMailbox*> LocalFolders;
    // The folder the message list shows (replaced by the caller's folder).
    TtwMailbox* StartFolder = nullptr;
    // The frame's focus filter text, the first quick text.
    QString FocusText;
    // The main settings file ("[SearchWindow] EmptyMailbox").
    QString SettingsFile;
    int SystemCodePage = 1252;
    std::function<void(bool running)> SetSearchRunning;
    // The folder window shows the results folder.
    std::function<void(TtwMailbox*)> ShowResults;
    // The main view (TFrmApp::GetView), which chooses the first search-in box.
    int View = 0;
    // The pseudo-folders, default account and zone the PIM records carry.
    IMailStore* Store = nullptr;
    QString DefaultAccount;
    int ZoneMinutes = 0;
};

class TFrmFind : public QDialog {
    Q_OBJECT
public:
    TFrmFind(const TAutomationHost& host, const TFindHost& find, QWidget* parent = nullptr);
    ~TFrmFind() override;

    QTabWidget* PC = nullptr;
    QWidget* TabQuick = nullptr;
    QWidget* TabDetail = nullptr;
    QComboBox* cbQuickText = nullptr;
    QCheckBox* cbDoMailboxes = nullptr;
    QCheckBox* cbDoContacts = nullptr;
    QCheckBox* cbDoCalendar = nullptr;
    QCheckBox* cbDoNotes = nullptr;
    QCheckBox* cbDoDiaries = nullptr;
    QCheckBox* cbDoAll = nullptr;
    QLabel* LblClearHistory = nullptr;
    std::array<QComboBox*, 3> cbFindHeader{};
    std::array<QComboBox*, 3> cbFindText{};
    std::array<QCheckBox*, 3> cbIgnoreCase{};
    std::array<QComboBox*, 2> cbRelate{};
    QWidget* PnlTop = nullptr;
    QWidget* PnlSearch2 = nullptr;
    QWidget* PnlSearch3 = nullptr;
    QRadioButton* cbSearchAll = nullptr;
    QRadioButton* cbSearchCurrent = nullptr;
    QRadioButton* cbSearchFolder = nullptr;
    QCheckBox* cbEmpty = nullptr;
    QLabel* LblSpeed = nullptr;
    QLabel* LblFolder = nullptr;
    QLabel* LblNumber = nullptr;
    QLabel* LblFound = nullptr;
    QLabel* LblReport = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* BtnFind = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnClose = nullptr;

    TSearchEngine& Engine() { return *FEngine; }
    bool IsDetailedSearch() const;
    void SetupFilter();
    void LoadFromFilter();
    void cbFindHeaderChange(int row);
    void TogglePanelEnabled(int relation);
    void BtnFindClick();
    void BtnCancelClick();
    void cbDoAllClick();
    QCheckBox* SearchInBoxOfView(int view) const;
    void SearchPim();
    void LblClearHistoryClick();
    void LoadIni();
    void SaveIni();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* CreateQuickPage();
    QWidget* CreateDetailPage();
    QWidget* CreateScope();
    void SetupValueBox(int row);
    void StoreRow(int row);
    void ShowProgress(bool searching);
    void ShowCounts(TtwMailbox* folder);
    int CountFolders(TtwMailbox* start, bool recursive) const;

    TAutomationHost FHost;
    TFindHost FFind;
    std::unique_ptr<TSearchEngine> FEngine;
    bool FSearching = false;
};
