// The "Contacts" page of the options dialog as data: the list of address
// books the program loads, each a bare name (a book in the address folder)
// or a folder and a name, and what its buttons do to the list and the files.
#pragma once
#include <QString>
#include <QStringList>

class TBookList {
public:
    // entries: the [Program] Addresses list; addressFolder: the resolved
    // address folder with its trailing "/".
    TBookList(const QStringList& entries, const QString& addressFolder);

    const QStringList& Entries() const { return FEntries; }
    // Set by every accepted add, move, delete or de-list.
    bool Changed() const { return FChanged; }
    // "Delete" and "De-list" keep the last entry.
    bool CanRemove() const { return FEntries.size() > 1; }

    // The folder of an entry (the address folder for a bare name) and its file.
    QString FolderOf(int index) const;
    QString FileOf(int index) const;

    // "&Add": the chosen file (created later, by the books) as a new entry.
    void Add(const QString& chosenFile);
    // "&Move": the book's file moved to the chosen place, the entry replaced.
    // A missing file only changes the entry; a file that cannot be moved
    // leaves file and entry as they were, error telling why.
    bool Move(int index, const QString& chosenFile, QString* error);
    // "Delete" (the file too) and "De-list".
    bool Remove(int index, bool deleteFile);

    // The list as [Program] Addresses keeps it.
    QString CommaText() const;

private:
    QString EntryFor(const QString& file) const;

    QStringList FEntries;
    QString FAddressFolder;
    bool FChanged = false;
};
