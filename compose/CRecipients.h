// The To, Cc and Bcc fields as text: cutting a field into entries, resolving
// the entries that are no address yet, and the rewritten one-line field with
// the message format its contacts prefer. No window state: the caller passes
// the resolver and applies the preference.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class IAddressBooks;

// What a typed entry without "@" stands for; notLast is set for every entry
// of the field but the last. Answering the entry itself leaves it as typed.
using TEntryResolver = std::function<QString(const QString& entry, bool notLast)>;

// The message format the contacts of a field ask for; plain wins.
enum class TContactPreference { None, Styled, Plain };

// Cuts text at LF, CR, "," and ";" outside double quotes (a run of separators
// counts once, an unclosed quote runs to the end), resolves the entries
// without "@", and fills list with the non-empty trimmed lines of the entries
// (a group's members give one line each). With addComma every line but the
// last ends in ",". The number of lines.
int ResolveAddressList(const QString& text, QStringList& list, bool addComma, const TEntryResolver& resolve);

struct TResolvedAddresses {
    QString Text;   // the field as one line: "a, b, c"
    int Count = 0;  // the number of addresses in it
    TContactPreference Preference = TContactPreference::None;
};

// The field resolved and rewritten; the preference of the book contacts of
// its addresses (none without books).
TResolvedAddresses ResolveAddresses(const QString& text, const TEntryResolver& resolve, IAddressBooks* books);
