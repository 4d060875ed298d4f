// The first-run import wizard's rules without its window: which client is
// preselected, where its folder is, which pages are walked, and what Start
// runs through the import dialog's model. TFrmImportWizard
// (exchange/forms/) shows it.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class TFrmMain;
class TImportDialog;

// The choices of the "Client" page, in its order.
enum class TWizardSource { Outlook, OutlookExpress, Eudora, Thunderbird, Netscape, OtherInstall, None };
enum class TWizardPage { Client, Dir, Type, Start };
// How the wizard closed: as it was, to the import dialog's other-installation
// page, or with the program to restart.
enum class TWizardEnd { Closed, OtherInstall, Restart };

class TImportWizard {
public:
    explicit TImportWizard(TFrmMain& main);
    ~TImportWizard();
    TImportWizard(const TImportWizard&) = delete;
    TImportWizard& operator=(const TImportWizard&) = delete;

    // "Client"
    TWizardSource Source = TWizardSource::OutlookExpress;
    bool DontAsk = false;
    bool OutlookEnabled = true;
    // "(Ingestor.exe import module missing)"
    bool IngestorNoteShown = false;
    // "Directory"
    QString EditPath;
    // "Type"
    bool ImportMail = true, ImportContacts = true;
    bool MailEnabled = true, ContactsEnabled = true;
    bool NotAvailableShown = false;
    // "Start"
    bool StartEnabled = true;
    bool ProgressShown = false;
    TWizardPage Page = TWizardPage::Client;
    TWizardEnd End = TWizardEnd::Closed;

    // The Outlook hand-off with the two boxes; true when Ingestor ran. None:
    // it cannot start.
    std::function<bool(bool mail, bool contacts)> ImportOutlook;
    // Asks the restart question; true on OK.
    std::function<bool()> AskRestart;

    // The executable "ingestor" beside the program.
    static QString IngestorPath(const QString& programFolder);

    void FormCreate();
    // The source or the don't-ask box changed: the folder follows.
    void SourceChanged(TWizardSource source);
    void DontAskChanged(bool dontAsk);
    bool PageShown(TWizardPage page) const;
    bool BackEnabled() const { return Page != TWizardPage::Client; }
    bool NextEnabled() const { return Page != TWizardPage::Start; }

    // False when the wizard closes (End says how).
    bool BtnNextClick();
    void BtnBackClick();
    // Runs the chosen imports; the wizard closes after it.
    void BtnStartClick();
    // Around the folder box's dialog: the controller's file-dialog flag,
    // then the data folder current again.
    void FileDialogShown(bool open);

private:
    void FillFolder();
    void EnterType();
    void Go(TWizardPage page);
    void ImportFromClient();
    static QString LocatedFolder(TWizardSource source);

    TFrmMain& FMain;
};
