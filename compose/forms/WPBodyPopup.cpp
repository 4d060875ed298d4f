// The body's context menu, built afresh at every opening: spelling and
// auto-text items first, then the composer's, then the editing items, each
// one of the body's operations.
#include "compose/forms/WPBody.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// The menu is the connection's context, so the handler goes when the menu is deleted. The item is
// returned so that the caller can enable or disable it.
QAction* AddBodyItem(QMenu* menu, const char* name, const QString& caption, std::function<void()> run)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    QObject::connect(item, &QAction::triggered, menu, std::move(run));
    return item;
}

} // namespace

// The composer's items and the editing items are appended, while AddAutoTextItems and then
// AddSpellingItems each put theirs in front of everything present. Swapping those two last calls
// would put auto-text above spelling. The caller owns the result.
QMenu* TWPBody::BuildContextMenu(const QPoint& pos)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupBody"));
    if (OnComposerItems) {
        OnComposerItems(menu);
        menu->addSeparator();
    }
    // Read once while building, which is enough because the menu does not outlive one opening.
    const bool selected = textCursor().hasSelection();
    AddBodyItem(menu, "MenuBodyUndo", QStringLiteral("&Undo"), [this] { BodyUndo(); })
        ->setEnabled(document()->isUndoAvailable());
    AddBodyItem(menu, "MenuBodyCut", QStringLiteral("Cu&t"), [this] { BodyCutToClipboard(); })->setEnabled(selected);
    AddBodyItem(menu, "MenuBodyCopy", QStringLiteral("&Copy"), [this] { BodyCopyToClipboard(); })->setEnabled(selected);
    AddBodyItem(menu, "MenuBodyPaste", QStringLiteral("Paste"),
                [this] { BodyPasteDefault(PlainMessage && PlainMessage()); });
    QMenu* special = menu->addMenu(QStringLiteral("Paste Special"));
    special->setObjectName(QStringLiteral("MenuPasteSpecial"));
    AddBodyItem(special, "MenuBodyPastePlain", QStringLiteral("&Paste Plain"), [this] { BodyPasteFromClipboard(); });
    AddBodyItem(special, "MenuBodyPasteStyled", QStringLiteral("Paste Styled"), [this] { BodyPasteStyled(); });
    AddBodyItem(special, "MenuBodyPasteQuoted", QStringLiteral("Paste Quoted"), [this] {
        if (OnPasteQuoted)
            OnPasteQuoted();
    })->setEnabled(bool(OnPasteQuoted));
    AddBodyItem(menu, "MenuBodyDelete", QStringLiteral("&Delete"), [this] { BodyClearSelection(); })->setEnabled(selected);
    AddBodyItem(menu, "MenuBodySelectAll", QStringLiteral("Select &All"), [this] { BodySelectAll(); });
    AddAutoTextItems(menu);
    // Spelling goes by the word under the mouse, whereas the other items work on the caret and its
    // selection. The position is in viewport coordinates, as cursorForPosition expects.
    AddSpellingItems(menu, cursorForPosition(pos));
    return menu;
}

void TWPBody::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = BuildContextMenu(event->pos());
    menu->exec(event->globalPos());
    // exec returns only after the chosen item's handler has run, so the menu can go now. As a
    // child of the body it would otherwise stay until the body is destroyed.
    delete menu;
}
