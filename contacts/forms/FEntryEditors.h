// The contact editor as the books reach it: a modal TFrmEnterAddress on the
// entry, or free-standing ones on copies, several at once.
#pragma once
#include "contacts/IEntryEditor.h"
#include "contacts/forms/FEnterAddress.h"

#include <QList>
#include <QPointer>

class TEntryEditorWindows final : public IEntryEditor {
public:
    TEntryEditorWindows(TEntryEditorContext context, TAddressBooks& books) : FContext(std::move(context)), FBooks(books) {}
    ~TEntryEditorWindows() override { CloseAll(); }

    bool EditEntry(TAddressItem& entry) override;
    void DisplayEntry(TAddressItem& entry, bool viewOnly) override;
    // The open free-standing editors closed (nothing stored).
    void CloseAll();
    QList<TFrmEnterAddress*> OpenEditors() const;

private:
    TEntryEditorContext FContext;
    TAddressBooks& FBooks;
    QList<QPointer<TFrmEnterAddress>> FOpen;
};
