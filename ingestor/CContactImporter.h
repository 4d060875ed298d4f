// Copies Outlook contact folders into address books: one book, or one per
// store, per folder, or per store and folder, beside the target file.
#pragma once
#include "ingestor/COutlookItemImporter.h"

#include <memory>

class TAddressBook;
class TAddressItem;

// The stored text of an SMTP e-mail entry.
QString ContactEmailText(const QString& displayText, const QString& address, const TAddressItem& item);

class TContactImporter : public TOutlookItemImporter {
public:
    enum TNameFormat { SingleBook = 0, PerStore = 1, PerFolder = 2, PerStoreAndFolder = 3 };

    TContactImporter(IOutlookSource& source, const QString& logFolder);
    ~TContactImporter() override;
    bool Import() override;

    void ImportFolder(IOutlookFolder& folder, TAddressBook* book);
    std::unique_ptr<TAddressItem> ContactToAddressItem(IOutlookItem& item);
    TAddressBook* OpenAddressBook(bool load);
    TAddressBook* OpenFolderAddressBook(IOutlookFolder& folder, bool load);
    void CloseAddressBook(TAddressBook*& book);

    // The window's list order differs from the formats' own.
    static int GetNameFormatIndex(int format);
    static int SetNameFormatIndex(int index) { return GetNameFormatIndex(index); }

    bool AllFolders = false;
    bool Subfolders = false;
    int NameFormat = SingleBook;
    int FolderCount = 0;
    int StoreCount = 0;
    int ContactCount = 0;
    QStringList CreatedBooks;

private:
    TAddressBook* OpenBook(const QString& name, bool load);
    void ImportAllStores(TAddressBook*& book);
    void ImportItems(IOutlookFolder& folder, TAddressBook* book, const QString& path, int count);
    QStringList NoteLines(IOutlookItem& item);
    void AddEmailEntries(IOutlookItem& item, TAddressItem& address, QStringList& notes);
    bool WantsSubfolders(IOutlookFolder& folder);
    QString Text(IOutlookItem& item, quint32 tag);

    QString BaseName;
    QString StoreName;
    QString PreviousContact;
    QHash<TAddressBook*, int> OpenedCounts;
};
