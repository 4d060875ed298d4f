// Seeded address books for the benchmarks: count contacts with four addresses,
// a nick, a company and names outside ASCII, and count / 100 groups of five
// links each; the same contacts as abook's file for the side-by-side runs.
#pragma once
#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace GeneratedAddressBooks {

inline const char* const kNames[] = {"Ann",   "Bob",    "Cy",    "Dee",  "Eve",   "Fay",    "Gus",
                                     "Hal",   "Ida",    "Jo",    "Kai",  "Lou",   "Renée",  "Jürgen",
                                     "Zoë",   "Björn",  "Søren", "Anaïs", "Ólafur", "Çelik"};

inline QString BookName(int count) { return QStringLiteral("Bench%1").arg(count); }

inline QString Name(QRandomGenerator& random) { return QString::fromUtf8(kNames[random.bounded(20)]); }

// Loads the book of count from folder (ending "/") as the program loads its books.
inline void LoadBook(TAddressBookService& service, const QString& folder, int count)
{
    service.Settings = [folder] { return TAddressBookSettings{folder, 15}; };
    service.LoadAddressBooks(BookName(count), {});
}

// Fills book with the generated entries of count.
inline void Fill(TAddressBook& book, int count)
{
    QRandomGenerator random(count);
    QList<TAddressItem*> contacts;
    for (int i = 0; i < count; ++i) {
        auto* c = new TAddressItem(&book);
        c->First = Name(random);
        c->Last = Name(random) + QString::number(i);
        c->Name = c->First + u' ' + c->Last;
        c->Nick = c->First.toLower() + QString::number(i);
        c->Company = QStringLiteral("Company %1").arg(random.bounded(500));
        c->Email = c->Nick + QStringLiteral("@example.org");
        c->Email2 = c->Nick + QStringLiteral("@work.example.org");
        c->Email3 = c->Nick + QStringLiteral("@home.example.org");
        c->Email4 = c->Nick + QStringLiteral("@other.example.org");
        book.AddItem(c, false);
        contacts.append(c);
    }
    for (int g = 0; g < count / 100; ++g) {
        auto* group = new TAddressItem(&book);
        group->Name = QStringLiteral("Group %1").arg(g);
        group->MakeGroup(true);
        book.AddItem(group, false);
        for (int m = 0; m < 5; ++m) {
            auto* link = new TAddressItem(group->Members());
            link->IsLink = true;
            link->Uid = contacts[random.bounded(count)]->Uid;
            group->Members()->AddItem(link, false);
        }
    }
}

// Writes "Bench<count>.ini" into folder (ending "/") unless it is there.
inline void WriteBook(const QString& folder, int count)
{
    if (QFile::exists(folder + BookName(count) + QStringLiteral(".ini")))
        return;
    TAddressBook book;
    book.Name = BookName(count);
    book.Folder = folder;
    Fill(book, count);
    book.Save();
}

// A folder holding the book of count, written once per process.
inline QString Folder(int count)
{
    static QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    WriteBook(folder, count);
    return folder;
}

// The contacts of book as abook's file: name, the addresses, nick, and the
// company as a custom field; groups are left out (abook has none).
inline bool WriteAbook(const TAddressBook& book, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n");
    int n = 0;
    for (const TAddressItem* c : book.Items) {
        if (c->IsGroup())
            continue;
        const QStringList emails = {c->Email, c->Email2, c->Email3, c->Email4};
        file.write(QStringLiteral("\n[%1]\nname=%2\nemail=%3\nnick=%4\ncustom1=%5\n")
                       .arg(n++)
                       .arg(c->Name, emails.join(u','), c->Nick, c->Company)
                       .toUtf8());
    }
    return file.flush();
}

} // namespace GeneratedAddressBooks
