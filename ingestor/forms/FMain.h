// Ingestor's window: the wizard over TMainFormModel, its pages in order, the
// route map beside them and the help memo that takes every hint.
#pragma once
#include "ingestor/CImportTracker.h"

#include <QHash>
#include <QWizard>

class TMainFormModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TWizardPage;

// Declares no Q_OBJECT, so it has no signals of its own and qobject_cast cannot target it. main
// creates the model first and closes the form's block before model.Destroy(), so the form is gone
// while the model is still whole; keep that order.
class TMainForm : public QWizard, public IImportProgressSink {
public:
    // Values count up from 0. QWizard begins at the lowest page id unless told otherwise, so a
    // page id placed before igwWelcome could become the start page.
    enum TPageId { igwWelcome, igwSelectImportTypes, igwAddressOptions, igwMailOptions, igwProgress, igwCompleted };

    explicit TMainForm(TMainFormModel& model, QWidget* parent = nullptr);
    ~TMainForm() override;
    // QWizard asks this for the page after the current one; -1 means there is none and makes the
    // current page the final one.
    int nextId() const override;
    // Cancel, Escape and closing the visible window all arrive here through QDialog.
    void reject() override;

    void SetBarMaximum(int bar, int maximum) override;
    void SetBarPosition(int bar, int position) override;
    void SetActionText(const QString& text) override;
    void SetMessageText(const QString& text) override;
    // Events handled here may re-enter this window's own methods before the caller has gone on.
    void ProcessPendingEvents() override;

    // The import starts this long after the progress page shows.
    int StartDelayMs = 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWizardPage* CreateWelcomePage();
    TWizardPage* CreateImportTypesPage();
    TWizardPage* CreateAddressOptionsPage();
    TWizardPage* CreateMailOptionsPage();
    TWizardPage* CreateProgressPage();
    TWizardPage* CreateCompletedPage();
    void CreateRouteMap();
    void SetHint(QWidget* widget, const QString& hint);
    void InstallHints();
    void ShowOptions();
    void PageShown(int id);
    void StartImport();
    void PickFolder(bool contacts);
    void ChooseTarget(bool contacts);
    void TargetEdited(QLineEdit* edit, TWizardPage* page);
    void AddressImportAllClicked();
    void MailAllStoresClicked();
    void EnableAddressNameFormat();
    void FillNameFormatList();
    void UpdateRouteMap();
    void ImportAgain();
    void AddDataFiles();
    void RemoveDataFile();
    void UpdateTasksNotice();

    // Held by reference and not owned, so the model must outlive the form.
    TMainFormModel& Model;
    QListWidget* igwRouteMap = nullptr;
    QPlainTextEdit* memoHelp = nullptr;
    QCheckBox *igwImportAddresses = nullptr, *igwImportMail = nullptr, *cbDetailedDebugging = nullptr;
    QListWidget* lbDataFiles = nullptr;
    QLabel* lblTasksNotice = nullptr;
    QCheckBox *igwAddressImportAll = nullptr, *igwAddressSubFolders = nullptr;
    QPushButton *igwAddressFolder = nullptr, *igwAddressResetFolder = nullptr, *igwAddressFinder = nullptr;
    QLabel *lblAddressFolderName = nullptr, *lblAddressBook = nullptr, *lblAddressNameFormat = nullptr;
    QLineEdit* igwAddressFilename = nullptr;
    QComboBox* igwAddressNameFormat = nullptr;
    QCheckBox *igwMailAllStores = nullptr, *igwMailAttachments = nullptr, *igwMailRecurseFolders = nullptr,
              *igwMailSpecialFolders = nullptr;
    QPushButton *igwMailFolder = nullptr, *igwMailResetFolder = nullptr, *igwMailFinder = nullptr;
    QLabel *lblMailFolderName = nullptr, *lblMailFilename = nullptr;
    QLineEdit* igwMailFilename = nullptr;
    QLabel *lblCurrentAction = nullptr, *lblMessage = nullptr, *lblOverallProgress = nullptr,
           *lblCurrentProgress = nullptr, *lblCompleted = nullptr;
    // Two slots, so 0 and 1 are the only valid indexes; both are null at first.
    QProgressBar* Bars[2] = {};
    QPlainTextEdit* memoLog = nullptr;
    // Keys are plain pointers: an entry neither owns its widget nor disappears with it.
    QHash<QWidget*, QString> Hints;
    bool Leaving = false;
};
