/*
 * Offers a small command menu for files and carries out the chosen command. Both public functions
 * turn their arguments into a list of paths and hand it to ShowMenuFor, which picks a verb by mode
 * and passes it to RunCommand. Renaming is only reported through renameChosen, while the other
 * commands act here on the files that still exist. The properties dialog is opened without
 * blocking and frees itself.
 */
#include "shell/forms/FItemProp.h"

#include "foundation/CTranslate.h"
#include "foundation/FOpenFiles.h"
#include "platform/CFileManager.h"
#include "shell/CItemProp.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

namespace {

void OpenItems(const QStringList& items)
{
    for (const QString& item : items)
        ShellOpenInThread(item, 0);
}

void OpenContainingFolder(const QStringList& items)
{
    // The file manager is asked first, as it can point out the files themselves. The fallback only
    // opens the folder of the first item, so the list must not be empty and its files should share
    // one folder.
    if (DesktopShell::ShowItemsInFileManager(items))
        return;
    ShellOpenInThread(QFileInfo(items.first()).absolutePath(), 0);
}

void ShowProperties(const QStringList& items, QWidget* owner)
{
    // Shown without a nested event loop, so the caller goes on at once. The dialog therefore has
    // to delete itself when closed, which the attribute below arranges.
    auto* dialog = new TFrmItemProperties(items, owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Runs one command on the items; a file deleted meanwhile is left out.
void RunCommand(const QString& verb, const QStringList& items, QWidget* owner, bool& renameChosen)
{
    // Existence is checked here and not when the list was made, because a menu can stay open for a
    // long time before a command is chosen.
    QStringList present;
    for (const QString& item : items)
        if (QFileInfo::exists(item))
            present << item;
    // Rename is answered before the check for an empty list, so the flag is set even if the file
    // has gone meanwhile. An empty verb, from a dismissed menu, matches none of the branches and
    // does nothing.
    if (verb == ItemVerbs::Rename) {
        renameChosen = true;
        return;
    }
    if (present.isEmpty())
        return;
    if (verb == ItemVerbs::Open)
        OpenItems(present);
    else if (verb == ItemVerbs::OpenFolder)
        OpenContainingFolder(present);
    else if (verb == ItemVerbs::CopyPath)
        QApplication::clipboard()->setText(present.join(u'\n'));
    else if (verb == ItemVerbs::Properties)
        ShowProperties(present, owner);
}

QString ChooseFromMenu(const QStringList& items, QWidget* owner, const QPoint& point)
{
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("ItemPropMenu"));
    for (const TItemCommand& command : ItemCommands()) {
        QAction* action = menu.addAction(command.Caption);
        action->setData(command.Verb);
        action->setStatusTip(command.Help);
        // Renaming several files at once is not the caller's business.
        if (command.Verb == ItemVerbs::Rename && items.size() > 1)
            action->setEnabled(false);
    }
    // The first command is marked as the default, so ItemCommands must not be empty and its order
    // matters: mode 2 runs Open as the default command.
    menu.setDefaultAction(menu.actions().first());
    // Blocks until the menu closes; null means it was dismissed, which becomes an empty verb.
    QAction* chosen = menu.exec(point);
    return chosen ? chosen->data().toString() : QString();
}

bool ShowMenuFor(const QStringList& items, QWidget* owner, const QPoint& point, bool& renameChosen, int mode,
                 const QString& verb)
{
    // Cleared before any return, so the caller never reads a value left from an earlier call.
    renameChosen = false;
    if (items.isEmpty())
        return false;
    switch (mode) {
    case 0:
        // The result is true even when the menu was dismissed: it tells that a menu was shown, not
        // that a command ran.
        RunCommand(ChooseFromMenu(items, owner, point), items, owner, renameChosen);
        return true;
    case 1:
        RunCommand(ItemVerbs::Properties, items, owner, renameChosen);
        return true;
    case 2:
        RunCommand(ItemVerbs::Open, items, owner, renameChosen);
        return true;
    case 3: {
        // An unknown verb gives false, and nothing has been run by then.
        const TItemCommand* command = ItemCommandOf(verb);
        if (!command)
            return false;
        RunCommand(command->Verb, items, owner, renameChosen);
        return true;
    }
    default:
        return false;
    }
}

QLabel* SelectableLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps a file name that contains markup, such as "<b>", from being rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

bool ShowShellContextMenu(const QString& file, QWidget* owner, const QPoint& point, bool& renameChosen, int mode,
                          const QString& verb)
{
    return ShowMenuFor(ItemsOfFile(file), owner, point, renameChosen, mode, verb);
}

bool ShowShellContextMenuForFiles(const QString& folder, const QStringList& fileNames, QWidget* owner,
                                  bool& renameChosen, int mode, const QPoint& point, const QString& verb)
{
    return ShowMenuFor(ItemsOfFiles(folder, fileNames), owner, point, renameChosen, mode, verb);
}

TFrmItemProperties::TFrmItemProperties(const QStringList& paths, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemProperties"));
    setWindowTitle(paths.size() == 1 ? SorlaTr("%1 Properties").arg(QFileInfo(paths.first()).fileName())
                                     : SorlaTr("Properties"));
    auto* layout = new QVBoxLayout(this);
    for (const QString& path : paths) {
        // One block of rows per path, read once while the dialog is built; later changes to the
        // file do not show.
        const TItemProperties item = ItemPropertiesOf(path);
        auto* form = new QFormLayout;
        form->addRow(SorlaTr("Name:"), SelectableLabel(item.Name));
        form->addRow(SorlaTr("Folder:"), SelectableLabel(item.Folder));
        form->addRow(SorlaTr("Size:"), SelectableLabel(item.Size));
        form->addRow(SorlaTr("Type:"), SelectableLabel(item.Type));
        form->addRow(SorlaTr("Modified:"),
                     SelectableLabel(QLocale().toString(item.Modified, QLocale::LongFormat)));
        layout->addLayout(form);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected; reject then also
    // frees the dialog when it is set to delete on close.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
