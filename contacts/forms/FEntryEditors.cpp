/*
 * Runs contact editors in two ways: EditEntry uses a form on the stack that ends with the call,
 * DisplayEntry leaves one on the heap open and tracks it in FOpen, whose guarded pointers turn
 * null when a form is destroyed.
 */
#include "contacts/forms/FEntryEditors.h"

#include <QApplication>

bool TEntryEditorWindows::EditEntry(TAddressItem& entry)
{
    TFrmEnterAddress editor(FContext, &FBooks, QApplication::activeWindow());
    return editor.EditEntry(entry);
}

void TEntryEditorWindows::DisplayEntry(TAddressItem& entry, bool viewOnly)
{
    auto* editor = new TFrmEnterAddress(FContext, &FBooks);
    // Drops the pointers of destroyed editors so they don't pile up.
    FOpen.removeAll(nullptr);
    FOpen.append(editor);
    editor->DisplayEntry(entry, viewOnly);
}

void TEntryEditorWindows::CloseAll()
{
    for (const QPointer<TFrmEnterAddress>& editor : std::as_const(FOpen))
        if (editor)
            editor->reject();
    FOpen.clear();
}

QList<TFrmEnterAddress*> TEntryEditorWindows::OpenEditors() const
{
    QList<TFrmEnterAddress*> list;
    for (const QPointer<TFrmEnterAddress>& editor : FOpen)
        if (editor)
            list.append(editor);
    return list;
}
