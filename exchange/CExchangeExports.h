// The open mailbox and the shown address book written in other clients'
// formats. Every file is written whole through a temporary copy: a failed
// export leaves no cut file and the old file, if any, as it was.
#pragma once
#include "foundation/CDateTime.h"

#include <QString>
#include <QStringList>

class TAddressBook;
class TtwMailbox;

enum class TMailboxExportKind { Mbox, Eudora };

// The separator every message of an Eudora export starts with.
extern const char kEudoraSeparator[];

// The messages the mailbox lists (deleted ones left out), in file order, from
// their stored byte ranges. Eudora: every line beginning with "From " becomes
// the fixed separator. False with the reason when a message cannot be read or
// the file cannot be written.
bool ExportMailboxFile(TtwMailbox& mailbox, const QString& fileName, TMailboxExportKind kind, QString* error);

// One "key: value" line of an LDIF file: a value that is not a safe string is
// written "key:: " + Base64 of its UTF-8; lines are folded at 76 characters.
QString LdifLine(const QString& key, const QString& value);
// The book's top-level entries as LDIF: groups as groupOfNames, contacts.
QStringList AddressBookLdif(const TAddressBook& book);
// The book as an HTML page of cards, headed by its name and the time.
QStringList AddressBookHtml(const TAddressBook& book, TDateTime now);

// Lines written with CR LF ends, as UTF-8, through a temporary copy.
bool SaveExportLines(const QString& fileName, const QStringList& lines, QString* error);
