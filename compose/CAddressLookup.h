// The address lookup of the recipient fields: the fragment being typed, the
// list of matching book entries and history addresses, what a typed entry
// stands for, and the keys of a field as one step over plain values. The
// window shows the list and moves the caret; it keeps no rules of its own.
#pragma once
#include <QString>
#include <QStringList>

class IAddressBooks;
class ITextLists;

// [Message] AutoCompletePopup, [Program] ContactLookupFields and HistoryLookup.
struct TLookupSettings {
    bool AutoCompletePopup = true;
    int ContactLookupFields = 15;
    bool HistoryLookup = true;
};

// Where matches come from: the books and the address history (none: no
// contacts, no history).
struct TLookupSources {
    IAddressBooks* Books = nullptr;
    const ITextLists* Lists = nullptr;
};

// The text typed after the last comma before the caret, lower case, without
// leading blanks and trailing line breaks; Start is where it begins in the
// field's text.
struct TTypedFragment {
    QString Text;
    int Start = 0;
};
TTypedFragment TypedFragment(const QString& fieldText, int caret);

// The address text of a lookup entry: without a second address's remark,
// a group as its members.
QString RemoveLookupComments(const QString& entry);

// The drop-down list: book matches sorted without case and duplicates, then
// the history matches.
QStringList LookupList(const QString& fragment, bool beginning, const TLookupSettings& settings,
                       const TLookupSources& sources);

// The list under a field as the window shows it.
struct TLookupListState {
    QStringList Items;
    int Selected = -1;
    bool Visible = false;
};

// What a typed entry of a field stands for: the list's selection for the
// last entry, else the first book entry or history address equal to it.
// The entry itself when nothing is found.
QString ResolveFirstMatchingEmail(const QString& text, bool notLast, const TLookupListState& list,
                                  const TLookupSettings& settings, const TLookupSources& sources);

// A recipient field with its caret and list.
struct TLookupField {
    QString Text;
    int Caret = 0;
    TLookupListState List;
};

struct TLookupKeyResult {
    bool Consumed = false; // the window drops the key
    bool Unsaved = false;  // the message changed
};

// A key released in the field (Qt::Key values): recomputes the list, takes
// the selection on Enter, hides the list on Esc.
TLookupKeyResult LookupKeyUp(TLookupField& field, int key, const TLookupSettings& settings,
                             const TLookupSources& sources);
// A key pressed in the field: arrows and pages move through a shown list.
TLookupKeyResult LookupKeyDown(TLookupField& field, int key, const TLookupSettings& settings);
// The selected entry clicked in the list: it replaces the text after the
// last comma.
void LookupClick(TLookupField& field);
