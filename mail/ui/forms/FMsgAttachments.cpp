// The attachments pane's menus: the part menu (open, save and open, save as,
// save all, the attachments folder) for a part row or a page's part link,
// and the pane menu (open, save as, hide, the attachments folder) for a
// stored file row.
#include "mail/ui/forms/FMsg.h"

#include "foundation/CPositionSettings.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FOpenFiles.h"
#include "foundation/FProcs.h"
#include "mail/model/CmsAttachments.h"
#include "mail/ui/CMailController.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTreeWidget>

namespace {

// Builds the two context menus of the attachments pane and carries out their commands. A right
// click stores its target in PartTag (a part number counted from 1) or StoredRowTag (a row index
// counted from 0) and pops up the menu; the chosen action later takes that tag, resets it and
// checks it again against the current list. Parts are written out from the data held in the
// message, while stored files are opened in place or copied. The save dialogs share one remembered
// folder under the key below.
const QString kDecodeAttach = QStringLiteral("DecodeAttach");

// Folders in the part's own name are dropped before cleaning, so "a/b.txt" is reduced to "b.txt".
// When cleaning leaves nothing, the number stands in: part 3 becomes "part3".
QString PartName(const TmsAttItem& part, int number)
{
    const QString name = CleanedFileName(QFileInfo(part.FileName).fileName());
    return name.isEmpty() ? QStringLiteral("part%1").arg(number) : name;
}

} // namespace

void TFrmMsg::BuildPartMenus()
{
    PopupPart = new QMenu(this);
    PopupPart->setObjectName(QStringLiteral("PopupPart"));
    // The command is captured by value because this helper's argument is gone by the time the
    // action fires. The part itself is not captured; it is read from PartTag on the click.
    const auto part = [this](const QString& caption, TPartCommand command) {
        return PopupPart->addAction(caption, this, [this, command] { MenuSavePartClick(command); });
    };
    PopupPart->setDefaultAction(part(QStringLiteral("Open Attachment"), TPartCommand::Open));
    part(QStringLiteral("Save and Open Attachment"), TPartCommand::SaveOpen);
    part(QStringLiteral("Save As and Open Attachment..."), TPartCommand::SaveAsOpen);
    part(QStringLiteral("Save Attachment As..."), TPartCommand::SaveAs);
    PopupPart->addSeparator();
    PopupPart->addAction(QStringLiteral("Save All Attachments..."), this, [this] { MenuSaveAllAttClick(); });
    PopupPart->addSeparator();
    PopupPart->addAction(QStringLiteral("Open Attachments &Folder"), this, [this] { OpenAttachmentsFolder(); });
    PopupAttach = new QMenu(this);
    PopupAttach->setObjectName(QStringLiteral("PopupAttach"));
    // Open and Save As must stay the first two actions: ListAttachMouseUp enables or disables them
    // by position.
    PopupAttach->setDefaultAction(
        PopupAttach->addAction(QStringLiteral("Open Attachment"), this, [this] { StoredFileClick(false); }));
    PopupAttach->addAction(QStringLiteral("Save Attachment As..."), this, [this] { StoredFileClick(true); });
    PopupAttach->addSeparator();
    PopupAttach->addAction(QStringLiteral("Hide &Attachments Pane"), this, [this] { HideAttachPane(); });
    PopupAttach->addAction(QStringLiteral("&Open Attachments Folder"), this, [this] { OpenAttachmentsFolder(); });
    // Without this policy the list does not emit customContextMenuRequested, and neither menu
    // would appear.
    FAttachList->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(FAttachList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ListAttachMouseUp(at);
    });
}

// The row under the pointer becomes the selected one: a part gets the part
// menu, a stored file the pane menu.
void TFrmMsg::ListAttachMouseUp(const QPoint& at)
{
    // A click on empty space keeps the current row, so the menu then applies to that row.
    if (QTreeWidgetItem* item = FAttachList->itemAt(at))
        FAttachList->setCurrentItem(item);
    const int row = FAttachList->indexOfTopLevelItem(FAttachList->currentItem());
    // With no current item the index is -1, and no menu is shown.
    if (row < 0 || row >= FRows.size())
        return;
    // The point is in viewport coordinates, so it is mapped through the viewport and not the list,
    // whose frame would shift it.
    const QPoint global = FAttachList->viewport()->mapToGlobal(at);
    // The first part gives 1. Zero means no part: a row without one, or an index of -1, goes on to
    // the stored file menu.
    const int number = FRows[row].Part ? int(FOwn.Attachments().IndexOf(FRows[row].Part)) + 1 : 0;
    if (number > 0) {
        ClickOnPart(number, global);
        return;
    }
    // A stored file is opened or saved like a part, unless it has gone.
    StoredRowTag = row;
    // Set on each popup, in both directions, since the same menu serves all stored rows.
    for (QAction* action : PopupAttach->actions().mid(0, 2))
        action->setEnabled(!FRows[row].Missing);
    PopupAttach->popup(global);
}

// The rows may have changed while the menu was open, so the row is tested again for range, kind
// and presence. Opening hands over the stored path itself; only saving makes a copy.
void TFrmMsg::StoredFileClick(bool saveAs)
{
    const int row = StoredRowTag;
    StoredRowTag = -1;
    if (row < 0 || row >= FRows.size() || FRows[row].Part || FRows[row].Missing)
        return;
    const TAttachmentRow& stored = FRows[row];
    if (!saveAs) {
        if (OnOpenFile)
            OnOpenFile(stored.Path);
        return;
    }
    const QString path = AskPartPath(QFileInfo(stored.Name).fileName());
    if (path.isEmpty())
        return;
    QFile source(stored.Path);
    // The source is opened first: if that fails, ReplaceFile is not called and the chosen target
    // is left alone.
    if (!source.open(QIODevice::ReadOnly) || !ReplaceFile(path, source.readAll()))
        FUi.ShowMessage(QStringLiteral("Could not write ") + path, TMessageKind::Error);
}

void TFrmMsg::ViewAttachmentsChanged()
{
    // The setting alone is not enough: a message without rows hides the pane even when it is on.
    if (!FRows.isEmpty() && FSettings.Mail.ViewAttach)
        ShowAttachPane();
    else
        HideAttachPane();
}

void TFrmMsg::ClickOnPart(int number, const QPoint& global)
{
    // popup() returns at once, so the tag has to be in place for the action that reads it later.
    PartTag = number;
    PopupPart->popup(global);
}

// Algorithms of the part commands: the tag is used up; the part goes to the
// cache (open), the attachments folder (asking before overwriting) or a
// chosen file, and the "Open" commands open it.
void TFrmMsg::MenuSavePartClick(TPartCommand command)
{
    const int number = PartTag;
    PartTag = 0;
    // With three parts, numbers 1 to 3 pass and map to items 0 to 2; a tag already used up is 0
    // and stops here.
    if (number < 1 || number > FOwn.Attachments().Count())
        return;
    const TmsAttItem& part = *FOwn.Attachments().Items(number - 1);
    const QString name = PartName(part, number);
    QString path;
    switch (command) {
    case TPartCommand::Open:
        // The cache copy is replaced without asking, unlike a file in the attachments folder.
        path = QDir(FMain.CacheFolder()).filePath(name);
        break;
    case TPartCommand::SaveOpen:
        path = QDir(FMain.AttachFolder()).filePath(name);
        // Any answer but Yes ends the command, so after No or Cancel the existing file is neither
        // replaced nor opened.
        if (QFileInfo::exists(path)
            && FUi.Ask(QStringLiteral("File already exists:\r\n%1\r\nOverwrite?").arg(path), TMessageKind::Confirmation,
                              pbYes | pbNo | pbCancel, pbNo)
                   != pbYes)
            return;
        break;
    case TPartCommand::SaveAsOpen:
    case TPartCommand::SaveAs:
        path = AskPartPath(name);
        if (path.isEmpty())
            return;
        break;
    }
    // The folder is prepared before the write; if either step fails, nothing is opened.
    if (!MakePrivateFolder(QFileInfo(path).path()) || !ReplaceFile(path, part.Data)) {
        FUi.ShowMessage(QStringLiteral("Could not write ") + path, TMessageKind::Error);
        return;
    }
    if (command != TPartCommand::SaveAs && OnOpenFile)
        OnOpenFile(path);
}

void TFrmMsg::MenuSaveAllAttClick()
{
    // This command covers all parts, so the tag left by the click is dropped.
    PartTag = 0;
    TIniFile32* positions = FMain.PositionFile();
    const QString start = positions ? ReadDirectorySetting(*positions, kDecodeAttach, FMain.AttachFolder()) : FMain.AttachFolder();
    const QString folder = AskFolder ? AskFolder(start)
                                     : QFileDialog::getExistingDirectory(this, QStringLiteral("Save attachments"), start);
    if (folder.isEmpty())
        return;
    if (positions)
        WriteDirectorySetting(*positions, kDecodeAttach, folder);
    const TmsAttList& parts = FOwn.Attachments();
    for (int i = 0; i < parts.Count(); ++i) {
        // The name is chosen just before each write, when the files saved earlier in the loop are
        // already in the folder. A failed write is reported and the remaining parts are still
        // tried.
        const QString name = MakeUniqueFileName(PartName(*parts.Items(i), i + 1), folder + u'/', false);
        if (!ReplaceFile(QDir(folder).filePath(name), parts.Items(i)->Data))
            FUi.ShowMessage(QStringLiteral("Could not write ") + name, TMessageKind::Error);
    }
}

// The save dialog starts in the folder used last and remembers the new one.
QString TFrmMsg::AskPartPath(const QString& name)
{
    TIniFile32* positions = FMain.PositionFile();
    const QString start = positions ? ReadDirectorySetting(*positions, kDecodeAttach, FMain.AttachFolder()) : FMain.AttachFolder();
    const QString path = AskSavePath ? AskSavePath(start, name)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("Save attachment"),
                                                                    QDir(start).filePath(name),
                                                                    QStringLiteral("All Files (*.*)"));
    // A cancelled dialog leaves the remembered folder unchanged. Only the folder of the path is
    // kept, which Save All then starts from too.
    if (!path.isEmpty() && positions)
        WriteDirectorySetting(*positions, kDecodeAttach, QFileInfo(path).path());
    return path;
}

void TFrmMsg::OpenAttachmentsFolder()
{
    // A path that is missing or is a plain file goes to the controller instead; with no controller
    // running, nothing happens.
    if (QFileInfo(FMain.AttachFolder()).isDir())
        ShellOpenInThread(FMain.AttachFolder(), 0);
    else if (auto* controller = RunningMailController())
        controller->AttachDirNotPresent();
}
