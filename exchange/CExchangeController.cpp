/*
 * Decides which import, export, backup and restore commands are available and passes them to their
 * handlers; the export handlers are here. RunCommand goes through CanRunCommand before it calls
 * one. An export takes the shown mailbox or address book, asks for a file name through AskSaveFile
 * and treats an empty name as a cancel. If writing fails, the error text goes to
 * ReportExportError.
 */
#include "exchange/CExchangeController.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "foundation/CPositionSettings.h"
#include "foundation/CReplaceFile.h"
#include "mail/model/CMailbox.h"
#include "shell/CShellServices.h"
#include "shell/FMain.h"
#include "shell/IUiServices.h"
#include "shell/ICalendarCommands.h"
#include "shell/ICommandTargets.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The setting in which HTMLFile1Click remembers where the last page was saved.
const QString kHtmlDirectory = QStringLiteral("ExportAddressHTML");

} // namespace

TExchangeController::TExchangeController(IExchangeDialogs& dialogs) : FDialogs(dialogs) {}

TExchangeController::~TExchangeController() = default;

bool TExchangeController::CanRunCommand(TMenuCommand command) const
{
    switch (command) {
    case TMenuCommand::Netscape2Click:
    case TMenuCommand::OtherRFC822mailbox2Click:
    case TMenuCommand::Eudora2Click:
    case TMenuCommand::MenuCSVExportClick:
    case TMenuCommand::MenuExportLDIFClick:
    case TMenuCommand::HTMLFile1Click:
        return FMain != nullptr;
    // Backup and restore work on the mail folder, a backup's while one is shown.
    case TMenuCommand::BackupMailboxes1Click:
    case TMenuCommand::RestoreMailboxes1Click:
    case TMenuCommand::SwitchtoBackedUp1Click:
        return FMain && !ShowsBackedUpFolders();
    case TMenuCommand::ExitBackedUp1Click:
        // The opposite of the case above: leaving is possible only while a backup is shown.
        return FMain && ShowsBackedUpFolders();
    case TMenuCommand::Mailbox2Click:
    case TMenuCommand::AddressBook2Click:
        // FDialogs may lack a dialog, and the command is then refused before its handler runs.
        return FMain && FDialogs.HasImportDialog();
    case TMenuCommand::MenuImportTavoClick:
        return FMain && FDialogs.HasImportDialog() && !ShowsBackedUpFolders();
    case TMenuCommand::DisplayImportWizard:
        return FMain && FDialogs.HasImportWizard();
    case TMenuCommand::StartCalendarImport:
        return FMain && FDialogs.HasImportPIM() && CalendarCommands();
    case TMenuCommand::ImportOutlookClick:
        return FMain != nullptr;
    // A command without a case above is refused here even if RunCommand has a handler for it, so a
    // new command needs a case in both switches.
    default:
        return false;
    }
}

void TExchangeController::RunCommand(TMenuCommand command, const TCommandSender&)
{
    // Handlers such as ExportMailbox and ShownBook use FMain without testing it and depend on this
    // check. A direct call of a handler would bypass it.
    if (!CanRunCommand(command))
        return;
    switch (command) {
    case TMenuCommand::Netscape2Click: return Netscape2Click();
    case TMenuCommand::OtherRFC822mailbox2Click: return OtherRFC822mailbox2Click();
    case TMenuCommand::Eudora2Click: return Eudora2Click();
    case TMenuCommand::MenuCSVExportClick: return MenuCSVExportClick();
    case TMenuCommand::MenuExportLDIFClick: return MenuExportLDIFClick();
    case TMenuCommand::HTMLFile1Click: return HTMLFile1Click();
    case TMenuCommand::Mailbox2Click: return Mailbox2Click();
    case TMenuCommand::AddressBook2Click: return AddressBook2Click();
    case TMenuCommand::MenuImportTavoClick: return MenuImportTavoClick();
    case TMenuCommand::DisplayImportWizard: return DisplayImportWizard();
    case TMenuCommand::StartCalendarImport: return StartCalendarImport();
    case TMenuCommand::ImportOutlookClick: return ImportOutlookClick();
    case TMenuCommand::BackupMailboxes1Click: return BackupMailboxes1Click();
    case TMenuCommand::RestoreMailboxes1Click: return RestoreMailboxes1Click();
    case TMenuCommand::SwitchtoBackedUp1Click: return SwitchtoBackedUp1Click();
    case TMenuCommand::ExitBackedUp1Click: return ExitBackedUp1Click();
    default: return;
    }
}

bool TExchangeController::SaveColumnWidths(QString* error)
{
    // Hands the call on to PreviousSaveAll; when that is not set, there is nothing to save and the
    // answer is true.
    return !PreviousSaveAll || PreviousSaveAll->SaveColumnWidths(error);
}

// --- Exports ---

QString TExchangeController::AskSaveFile(const TSaveFileAsk& ask)
{
    const QString chosen = FDialogs.AskSaveFile(ask);
    // The dialog may have moved the current folder: relative paths mean the data folder.
    QDir::setCurrent(FMain->DataFolder);
    return chosen;
}

void TExchangeController::ReportExportError(const QString& error) const
{
    FMain->Ui().ShowMessage(error, TMessageKind::Error);
}

// Shared by the three mailbox exports. Only kind reaches the writer; format is a word in the title
// and filter goes to the dialog. A mailbox captioned Inbox with format RFC822 gets the title
// "Export mailbox Inbox as RFC822 mailbox...".
void TExchangeController::ExportMailbox(TMailboxExportKind kind, const QString& format, const QString& filter)
{
    // With no mailbox shown, the command ends silently before a dialog opens.
    TtwMailbox* mailbox = FMain->Ui().ShownMailbox();
    if (!mailbox)
        return;
    TSaveFileAsk ask;
    ask.Title = QStringLiteral("Export mailbox ") + mailbox->Caption() + QStringLiteral(" as ") + format +
                QStringLiteral(" mailbox...");
    ask.Filter = filter;
    const QString fileName = AskSaveFile(ask);
    if (fileName.isEmpty())
        return;
    QString error;
    if (!ExportMailboxFile(*mailbox, fileName, kind, &error))
        ReportExportError(error);
}

void TExchangeController::Netscape2Click()
{
    ExportMailbox(TMailboxExportKind::Mbox, QStringLiteral("Netscape"),
                  QStringLiteral("Netscape Mailbox (no file extension)|*|All Files|*.*"));
}

void TExchangeController::OtherRFC822mailbox2Click()
{
    // The kind is the same as in Netscape2Click, so the two differ only in the title and the file
    // filter.
    ExportMailbox(TMailboxExportKind::Mbox, QStringLiteral("RFC822"),
                  QStringLiteral("RFC822 Mailbox (*.txt)|*.TXT|All Files|*.*"));
}

void TExchangeController::Eudora2Click()
{
    ExportMailbox(TMailboxExportKind::Eudora, QStringLiteral("Eudora"),
                  QStringLiteral("Eudora Mailbox (*.mbx)|*.MBX|All Files|*.*"));
}

TAddressBook* TExchangeController::ShownBook() const
{
    // The cast gives null when no service is set and also when it is of another class. The exports
    // treat both like a missing current book and do nothing.
    auto* books = dynamic_cast<TAddressBookService*>(FMain->Services().AddressBooks);
    return books ? books->CurrentBook : nullptr;
}

void TExchangeController::MenuCSVExportClick()
{
    TAddressBook* book = ShownBook();
    if (!book)
        return;
    TSaveFileAsk ask;
    ask.Kind = TSaveDialogKind::Csv;
    ask.Title = QStringLiteral("Export CSV address book...");
    ask.Filter = QStringLiteral("CSV Files (*.csv)|*.CSV|All Files|*.*");
    const QString fileName = AskSaveFile(ask);
    // The book's own file content, written elsewhere: the book stays unsaved
    // when it has changes (its SaveToFile would mark it saved).
    if (!fileName.isEmpty() && !ReplaceFile(fileName, book->FileContent()))
        ReportExportError(QStringLiteral("Could not write %1.").arg(fileName));
}

void TExchangeController::MenuExportLDIFClick()
{
    TAddressBook* book = ShownBook();
    if (!book)
        return;
    TSaveFileAsk ask;
    ask.Kind = TSaveDialogKind::Ldif;
    ask.Title = QStringLiteral("Export LDIF address book...");
    ask.Filter = QStringLiteral("LDIF Files (*.ldif)|*.LDIF|All Files|*.*");
    const QString fileName = AskSaveFile(ask);
    QString error;
    // The name is tested first, so a cancelled dialog does not build the LDIF lines.
    if (!fileName.isEmpty() && !SaveExportLines(fileName, AddressBookLdif(*book), &error))
        ReportExportError(error);
}

void TExchangeController::HTMLFile1Click()
{
    TAddressBook* book = ShownBook();
    if (!book)
        return;
    // Can be null: the export still works, but no folder is suggested or remembered.
    TIniFile32* positions = FMain->PositionFile();
    TSaveFileAsk ask;
    ask.Kind = TSaveDialogKind::Html;
    ask.Filter = QStringLiteral("HTML Files (*.htm, *.html)|*htm;*.html");
    ask.DefaultExt = QStringLiteral("html");
    ask.FileName = book->Name + QStringLiteral(".html");
    // The setting is written below with the file's full name, and path() reduces it to the folder:
    // D:/Out/Friends.html gives D:/Out.
    if (positions)
        ask.Folder = QFileInfo(ReadDirectorySetting(*positions, kHtmlDirectory, QString())).path();
    ask.OverwritePrompt = true;
    // Built before the dialog opens, so the page takes the book and the clock as they were when
    // the command was given, however long the dialog stays open. A cancel discards the lines.
    const QStringList lines = AddressBookHtml(*book, FMain->Clock().Now());
    const QString fileName = AskSaveFile(ask);
    if (fileName.isEmpty())
        return;
    QString error;
    // Leaving here keeps the place of a failed export from being remembered.
    if (!SaveExportLines(fileName, lines, &error))
        return ReportExportError(error);
    if (positions)
        WriteDirectorySetting(*positions, kHtmlDirectory, fileName);
}
