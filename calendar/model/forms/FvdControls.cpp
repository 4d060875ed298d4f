/*
 * Small widget helpers for enabling, list transfers, focus, the override cursor, combo contents,
 * menus and file icons. Moving between lists runs in stages: the widgets' rows are copied into
 * plain entry lists, the overload for those lists decides what goes where, and the outcome is then
 * applied to the widgets. The two cursor functions share one flag, so setting twice still needs
 * only one restore.
 */
#include "calendar/model/forms/FvdControls.h"

#include "calendar/model/CvdTextUtils.h"
#include "calendar/model/CvdUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QSet>

namespace {
// True while an override set by SetScreenCursor awaits its restore; a restore without one leaves
// cursors set elsewhere alone.
bool gCursorSet = false;
}

void EnableControlTree(QWidget* control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    // Only direct children are set explicitly; Qt itself carries a disabled state further down.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

void SelectAllListItems(QListWidget* list)
{
    if (list)
        list->selectAll();
}

void MoveSelectedItems(QListWidget* source, QListWidget* target)
{
    TListEntries from, to;
    QList<bool> selected;
    for (int i = 0; i < source->count(); ++i) {
        from.append({source->item(i)->text(), source->item(i)});
        selected.append(source->item(i)->isSelected());
    }
    // Target entries carry null, as only source items can be moved or deleted here.
    for (int i = 0; i < target->count(); ++i)
        to.append({target->item(i)->text(), nullptr});
    const qsizetype before = to.size();
    MoveSelectedItems(from, selected, to);
    QSet<void*> kept;
    for (const TListEntry& e : from)
        kept.insert(e.Object);
    // Entries past the old count are the arrivals: with before at 3 and five entries now, numbers
    // 3 and 4 moved.
    QList<QListWidgetItem*> moved;
    for (qsizetype i = before; i < to.size(); ++i)
        moved.append(static_cast<QListWidgetItem*>(to.at(i).Object));
    // Bottom up, so that taking a row does not shift those still to be visited.
    for (int row = source->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = source->item(row);
        if (kept.contains(item))
            continue;
        // takeItem gives up the list's ownership: arrivals pass to target below, the others must
        // be deleted here.
        source->takeItem(row);
        if (!moved.contains(item))
            delete item;
    }
    for (QListWidgetItem* item : moved) {
        item->setSelected(false);
        target->addItem(item);
    }
}

void MoveListItem(QListWidget* list, int offset)
{
    const int from = list->currentRow();
    const int to = from + offset;
    // An empty list has current row -1 and leaves before item(from) is dereferenced.
    if (from < 0 || !list->item(from)->isSelected() || to < 0 || to >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(from);
    // The index counts rows after the removal: in A B C D E, moving C by 1 inserts at 3 and gives
    // A B D C E.
    list->insertItem(to, item);
    list->setCurrentItem(item);
    item->setSelected(true);
}

void SafeSetFocus(QWidget* control, bool makeVisible)
{
    if (!control)
        return;
    if (makeVisible)
        control->setVisible(true);
    // isVisible is also false under a hidden parent, so no focus is requested there.
    if (!control->hasFocus() && control->window() && control->isVisible())
        control->setFocus();
}

void SetScreenCursor(const QCursor& cursor)
{
    // Qt stacks override cursors, so the earlier one is popped before the next is pushed.
    RestoreScreenCursor();
    QApplication::setOverrideCursor(cursor);
    gCursorSet = true;
}

void RestoreScreenCursor()
{
    if (!gCursorSet)
        return;
    QApplication::restoreOverrideCursor();
    gCursorSet = false;
}

void FillCountryList(QComboBox* combo)
{
    combo->clear();
    combo->addItems(CountryNames);
}

void FillDurationCombo(QComboBox* combo)
{
    combo->clear();
    combo->addItems(DurationTexts());
}

void ClearPopupMenu(QMenu* menu)
{
    if (menu)
        menu->clear();
}

QAction* CreateMenuItem(QObject* parent, const QString& caption, int imageIndex, std::function<void()> onClick)
{
    QMenu* menu = qobject_cast<QMenu*>(parent);
    // An action as parent stands for its submenu; without one the new item is owned by parent but
    // added to no menu.
    if (!menu)
        if (auto* action = qobject_cast<QAction*>(parent))
            menu = action->menu();
    QAction* item = new QAction(caption, menu ? static_cast<QObject*>(menu) : parent);
    item->setData(imageIndex);
    if (onClick)
        QObject::connect(item, &QAction::triggered, item, [onClick] { onClick(); });
    if (menu)
        menu->addAction(item);
    return item;
}

TShellFileInfo GetShellFileInfo(const QString& fileName, bool large)
{
    const QFileInfo file(fileName);
    // A file that does not exist has no content to examine, so its type comes from the extension
    // alone.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, file.exists() ? QMimeDatabase::MatchDefault
                                                                                : QMimeDatabase::MatchExtension);
    TShellFileInfo info;
    info.TypeName = type.comment();
    info.DisplayName = file.fileName();
    info.Icon = QIcon::fromTheme(type.iconName());
    if (info.Icon.isNull())
        info.Icon = QFileIconProvider().icon(file);
    info.IconSize = large ? QSize(32, 32) : QSize(16, 16);
    return info;
}
