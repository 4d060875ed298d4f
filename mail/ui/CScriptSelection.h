// A script run over the selected messages walks the shown message list of the
// program's controller: its second selection mark, the preview pane's
// selected text, deleting and repainting an item.
#pragma once
#include "shell/IScriptSelection.h"

class TFrmIndex;
class TMailController;
class TtwMailbox;

class TScriptSelection final : public IScriptSelection {
public:
    TIndexItem* GetFirstSelectedAlt() override;
    TIndexItem* GetNextSelectedAlt() override;
    QByteArray SelectedText(const TIndexItem* item) override;
    void DeleteMessage(TIndexItem* item) override;
    void RefreshItem(TIndexItem* item, TmsMessage& message) override;

private:
    // The list while it still shows the folder the walk began in.
    TFrmIndex* WalkedList() const;

    TtwMailbox* FMailbox = nullptr;
    TIndexItem* FCurrent = nullptr;
    // The item after one the script deleted: the deleted one is gone.
    TIndexItem* FAfterDeleted = nullptr;
    bool FDeleted = false;
};
