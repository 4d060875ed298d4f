/*
 * Shows the stores and their folders as a tree in a modal dialog and returns the folder chosen.
 * Tree items can't hold the shared pointers simply, so each carries an index into a list that
 * lives as long as the call. The whole tree is read before the dialog appears.
 */
#include "ingestor/forms/FFolderPicker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFolderRole = Qt::UserRole;

struct TFolderRef {
    std::shared_ptr<IOutlookFolder> Folder;
};

// Adds the subfolders depth first. The source counts folders from 1, while the index kept in an
// item is the list size just before its folder is appended, so the first store has 0.
void AddFolders(QTreeWidgetItem* parent, IOutlookFolder& folder, QList<TFolderRef>& refs)
{
    for (int i = 1; i <= folder.FolderCount(); ++i) {
        auto sub = folder.Folder(i);
        auto* item = new QTreeWidgetItem(parent, {sub->Name()});
        item->setData(0, kFolderRole, int(refs.size()));
        refs << TFolderRef{sub};
        AddFolders(item, *sub, refs);
    }
}

} // namespace

std::shared_ptr<IOutlookFolder> TFolderPickerDialog::PickFolder(IOutlookSource& source)
{
    QDialog dialog(Parent);
    dialog.setObjectName(QStringLiteral("FolderPicker"));
    dialog.setWindowTitle(QStringLiteral("Select Folder"));
    auto* tree = new QTreeWidget(&dialog);
    tree->setObjectName(QStringLiteral("tvFolders"));
    tree->setHeaderHidden(true);
    QList<TFolderRef> refs;
    for (int s = 1; s <= source.StoreCount(); ++s) {
        try {
            auto store = source.Store(s);
            auto* item = new QTreeWidgetItem(tree, {store->Name()});
            item->setData(0, kFolderRole, int(refs.size()));
            refs << TFolderRef{store};
            AddFolders(item, *store, refs);
        } catch (const EOutlookError&) {
            // An unreadable store is left out of the list.
        }
    }
    tree->expandToDepth(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    dialog.resize(360, 420);
    // An accepted dialog without a current item counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || !tree->currentItem())
        return nullptr;
    // An index outside the list would give an empty reference and so a null folder.
    return refs.value(tree->currentItem()->data(0, kFolderRole).toInt()).Folder;
}
