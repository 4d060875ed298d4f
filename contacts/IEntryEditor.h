// The contact and group editor, as the address books reach it; the contacts
// windows bind it in app/. Unbound, entries are added without an editor.
#pragma once

class TAddressItem;

class IEntryEditor {
public:
    virtual ~IEntryEditor() = default;
    // Edits the entry modally; true on OK.
    virtual bool EditEntry(TAddressItem& entry) = 0;
    // Opens an editor window on a copy of the entry without waiting.
    virtual void DisplayEntry(TAddressItem& entry, bool viewOnly) = 0;
};
