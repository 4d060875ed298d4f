// The message list's selection as a script run over the selected messages
// walks it, with the message window's selected text. The message list
// implements it; app/ binds it to the scripts' host.
#pragma once
#include <QByteArray>

class TIndexItem;
class TmsMessage;

class IScriptSelection {
public:
    virtual ~IScriptSelection() = default;
    // The walk over the list's second selection mark; null at the end.
    virtual TIndexItem* GetFirstSelectedAlt() = 0;
    virtual TIndexItem* GetNextSelectedAlt() = 0;
    // The text selected in the message window while it shows the item;
    // empty when it shows another or nothing is selected.
    virtual QByteArray SelectedText(const TIndexItem* item) = 0;
    // Deletes the item without moving it to another folder; the walk's place
    // at the next selected item stays. The item is gone afterwards.
    virtual void DeleteMessage(TIndexItem* item) = 0;
    // The item's record taken anew from the message the script changed.
    virtual void RefreshItem(TIndexItem* item, TmsMessage& message) = 0;
};
