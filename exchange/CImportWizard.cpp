/*
 * Leads the user from choosing a mail client to importing its mail and contacts. The source chosen
 * decides which folder is proposed, which pages appear and what can be imported. Next and Back
 * look for the nearest page that applies, and entering the type page sets its choices afresh.
 * Start then hands Outlook to a callback and runs the import dialog's code for the other clients,
 * and End tells the caller how the wizard finished.
 */
#include "exchange/CImportWizard.h"

#include "exchange/CImportDialog.h"
#include "exchange/CImportRunner.h"
#include "platform/CRegistry.h"
#include "shell/FMain.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Next and Back use the page's enum value as an index into this table, so its order must match
// that of the enumerators.
constexpr TWizardPage kPages[] = {TWizardPage::Client, TWizardPage::Dir, TWizardPage::Type, TWizardPage::Start};

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The "All Messages" type of a source; -1 for none.
int MailType(TWizardSource source)
{
    switch (source) {
    case TWizardSource::OutlookExpress: return 0;
    case TWizardSource::Netscape: return 1;
    case TWizardSource::Thunderbird: return 2;
    case TWizardSource::Eudora: return 3;
    default: return -1;
    }
}

// Address-book types as the import dialog takes them; they agree with the runner's formats 0 and
// 1.
constexpr int kLdifBook = 0, kEudoraBook = 1;

} // namespace

TImportWizard::TImportWizard(TFrmMain& main) : FMain(main) {}

TImportWizard::~TImportWizard() = default;

QString TImportWizard::IngestorPath(const QString& programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("ingestor");
}

QString TImportWizard::LocatedFolder(TWizardSource source)
{
    switch (source) {
    case TWizardSource::OutlookExpress: return TImportRunner::GetOERoot();
    case TWizardSource::Eudora: return TImportRunner::GetEudoraRoot();
    case TWizardSource::Thunderbird: return TImportRunner::GetThunderbirdRoot();
    case TWizardSource::Netscape: return TImportRunner::GetNetscapeRoot();
    default: return {};
    }
}

void TImportWizard::FormCreate()
{
    const QFileInfo ingestor(IngestorPath(FMain.ProgramFolder));
    OutlookEnabled = ingestor.isFile() && ingestor.isExecutable();
    IngestorNoteShown = !OutlookEnabled;
    // The first client found wins, in this order; Outlook is proposed only if its helper program
    // can run, and Outlook Express is the choice when nothing else fits.
    if (!TImportRunner::GetEudoraRoot().isEmpty())
        Source = TWizardSource::Eudora;
    else if (!TImportRunner::GetThunderbirdRoot().isEmpty())
        Source = TWizardSource::Thunderbird;
    else if (!TImportRunner::GetNetscapeRoot().isEmpty())
        Source = TWizardSource::Netscape;
    else if (TRegistry().KeyExists(QStringLiteral("Software\\Microsoft\\Office")) && OutlookEnabled)
        Source = TWizardSource::Outlook;
    else
        Source = TWizardSource::OutlookExpress;
    FillFolder();
    Page = TWizardPage::Client;
}

void TImportWizard::SourceChanged(TWizardSource source)
{
    // Without the helper program the choice is refused and the previous source stays.
    if (source == TWizardSource::Outlook && !OutlookEnabled)
        return;
    Source = source;
    FillFolder();
}

void TImportWizard::DontAskChanged(bool dontAsk)
{
    DontAsk = dontAsk;
    FillFolder();
}

void TImportWizard::FillFolder()
{
    // Replaces whatever path was typed; a source without a known folder leaves the field empty.
    EditPath = LocatedFolder(Source);
}

// Only the folder page can be skipped: for Outlook, which needs no folder, and when the user wants
// no question and a folder was found. If none was found, the page appears despite DontAsk.
bool TImportWizard::PageShown(TWizardPage page) const
{
    if (page != TWizardPage::Dir)
        return true;
    if (Source == TWizardSource::Outlook)
        return false;
    return !(DontAsk && !LocatedFolder(Source).isEmpty());
}

void TImportWizard::Go(TWizardPage page)
{
    Page = page;
    if (page == TWizardPage::Type)
        EnterType();
}

// False tells the caller to leave the wizard, with the reason in End; true means it stays open,
// even on the last page, where nothing changes.
bool TImportWizard::BtnNextClick()
{
    if (Source == TWizardSource::None || Source == TWizardSource::OtherInstall) {
        End = Source == TWizardSource::None ? TWizardEnd::Closed : TWizardEnd::OtherInstall;
        return false;
    }
    // Leaving the first page proposes the folder again, so a path typed before going back is lost.
    if (Page == TWizardPage::Client)
        FillFolder();
    // For Outlook the step from the client page passes over the folder page and lands on the type
    // page.
    for (int n = int(Page) + 1; n < int(std::size(kPages)); ++n)
        if (PageShown(kPages[n])) {
            Go(kPages[n]);
            break;
        }
    return true;
}

void TImportWizard::BtnBackClick()
{
    for (int n = int(Page) - 1; n >= 0; --n)
        if (PageShown(kPages[n])) {
            Go(kPages[n]);
            return;
        }
}

// Runs at each entry, also when coming back from the start page, so boxes cleared earlier are set
// again. Of the sources that get this far, only Eudora and Outlook offer contacts.
void TImportWizard::EnterType()
{
    MailEnabled = true;
    ContactsEnabled = Source != TWizardSource::OutlookExpress && Source != TWizardSource::Netscape &&
                      Source != TWizardSource::Thunderbird;
    ImportMail = MailEnabled;
    ImportContacts = ContactsEnabled;
    NotAvailableShown = !MailEnabled || !ContactsEnabled;
}

void TImportWizard::BtnStartClick()
{
    StartEnabled = false;
    ProgressShown = true;
    End = TWizardEnd::Closed;
    if (Source != TWizardSource::Outlook)
        ImportFromClient();
    else if (ImportOutlook && ImportOutlook(ImportMail, ImportContacts) && AskRestart && AskRestart())
        End = TWizardEnd::Restart;
}

void TImportWizard::FileDialogShown(bool open)
{
    FMain.FileDialogOpen = open;
    if (!open)
        QDir::setCurrent(FMain.DataFolder);
}

void TImportWizard::ImportFromClient()
{
    // The slash is needed because the contacts file name is appended directly below.
    const QString folder = WithSlash(EditPath.trimmed());
    if (ImportMail && MailType(Source) >= 0) {
        // The dialog object serves as the import engine here: its fields are filled in code and
        // Start is called directly. They are set after FormCreate so that no default from there
        // replaces them.
        TImportDialog dialog(FMain, TImportPage::Wizard);
        dialog.FormCreate();
        dialog.TypeW = MailType(Source);
        dialog.rbFolder = false;
        dialog.EditFilenameW = folder;
        dialog.BtnStartClick();
    }
    if (ImportContacts) {
        TImportDialog dialog(FMain, TImportPage::Address);
        dialog.FormCreate();
        dialog.TypeA = Source == TWizardSource::Eudora ? kEudoraBook : kLdifBook;
        dialog.EditFilenameA = folder + QStringLiteral("NNdbase.txt");
        dialog.BtnStartClick();
    }
}
