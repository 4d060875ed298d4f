/*
 * Runs a contact import from Outlook folders into address books. Import prepares the run and picks
 * either one shared book or a null pointer, which tells ImportFolder to open a book for each
 * folder it imports. ImportFolder recurses through subfolders, and ImportItems converts the
 * contacts and hands them to the book. Books come from OpenBook and must go back through
 * CloseAddressBook, which saves and frees them. Outlook errors are caught around single items,
 * subfolders and stores, so one failure doesn't end the whole run.
 */
#include "ingestor/CContactImporter.h"

#include "contacts/CAddressBook.h"
#include "foundation/CCommaText.h"
#include "ingestor/CImportUtils.h"

#include <QDir>

TContactImporter::TContactImporter(IOutlookSource& source, const QString& logFolder)
    : TOutlookItemImporter(source, QStringLiteral("TContactImporter"), logFolder)
{
}

TContactImporter::~TContactImporter() = default;

int TContactImporter::GetNameFormatIndex(int format)
{
    // The table swaps 1 and 2 and keeps 0 and 3, so it is its own inverse; SetNameFormatIndex
    // relies on that. Out-of-range values give 0.
    static const int kMap[] = {0, 2, 1, 3};
    return format >= 0 && format <= 3 ? kMap[format] : 0;
}

bool TContactImporter::Import()
{
    if (!BeginRun())
        return false;
    CreatedBooks.clear();
    FolderCount = StoreCount = ContactCount = 0;
    BaseName = QFileInfo(FolderPair.Target).fileName();
    BaseName.remove(QStringLiteral(".ini"), Qt::CaseInsensitive);
    // A null book means that books are opened later, per store or folder. A single folder without
    // subfolders uses the one book named BaseName, whatever NameFormat says.
    TAddressBook* book = (AllFolders || Subfolders) && NameFormat != SingleBook ? nullptr : OpenAddressBook(true);
    if (AllFolders) {
        ImportAllStores(book);
    } else {
        LogDetail(Subfolders ? QStringLiteral("Importing a specific contact folder and subfolders.")
                             : QStringLiteral("Importing a specific contact folder."),
                  {});
        try {
            auto folder = FolderPair.HasFolder() ? FolderPair.Folder : Source.DefaultFolder(olFolderContacts);
            Counted = AddEstimate(*folder, Subfolders);
            ImportFolder(*folder, book);
        } catch (const EOutlookError& e) {
            LogException("ImportFolder", e);
        }
        // Closing after the catch saves the contacts added before an error. With separate books
        // the pointer is still null and nothing happens.
        CloseAddressBook(book);
        if (Subfolders)
            AddMessage(QStringLiteral("Successfully imported %1 contacts from %2 folders.").arg(ContactCount).arg(FolderCount));
        else
            AddMessage(QStringLiteral("Successfully imported %1 contacts.").arg(ContactCount));
    }
    // Milliseconds are turned into a fraction of a day: 43200000 ms gives 0.5.
    AddMessage(QStringLiteral("Import took %1.")
                   .arg(ElapsedTimeText((QDateTime::currentMSecsSinceEpoch() - StartedMs) / 86400000.0)));
    State = Done;
    return true;
}

// Takes the book by reference because PerStore replaces it for each store. A single book stays
// open across the stores until the end, and in the two per-folder formats the pointer stays null.
void TContactImporter::ImportAllStores(TAddressBook*& book)
{
    LogDetail(QStringLiteral("Processing All Contact Folders"), {});
    const int stores = Source.StoreCount();
    for (int s = 1; s <= stores && IsRunning(); ++s) {
        try {
            auto store = Source.Store(s);
            Counted = AddEstimate(*store, true);
            // Must be set before a book is opened, since OpenFolderAddressBook puts StoreName in
            // the book's name.
            StoreName = store->Name();
            if (NameFormat == PerStore) {
                CloseAddressBook(book);
                book = OpenFolderAddressBook(*store, true);
            }
            ImportFolder(*store, book);
        } catch (const EOutlookError& e) {
            LogException("ImportFolder", e);
        }
        // Stands outside the try so that a store's book is saved and freed even when its import
        // threw.
        if (NameFormat == PerStore)
            CloseAddressBook(book);
        Tracker.StepIt();
        ++StoreCount;
    }
    CloseAddressBook(book);
    AddMessage(QStringLiteral("Successfully imported %1 contacts from %2 folders in %3 stores.")
                   .arg(ContactCount)
                   .arg(FolderCount)
                   .arg(StoreCount));
}

// The caller owns the returned book and must end it with CloseAddressBook.
TAddressBook* TContactImporter::OpenBook(const QString& name, bool load)
{
    auto* book = new TAddressBook;
    book->Name = name;
    book->Folder = QFileInfo(FolderPair.Target).path() + u'/';
    if (load)
        book->Load();
    // Counted after loading, so CloseAddressBook can tell additions from old entries: a book
    // loaded with 40 entries is saved at 43 but not at 40.
    OpenedCounts.insert(book, int(book->Items.size()));
    LogDetail(QStringLiteral("Using Addressbook"), name);
    return book;
}

TAddressBook* TContactImporter::OpenAddressBook(bool load) { return OpenBook(BaseName, load); }

TAddressBook* TContactImporter::OpenFolderAddressBook(IOutlookFolder& folder, bool load)
{
    const QString path = FolderDisplayPath(folder);
    // Keeps the last path part, whichever separator is used: "A\B/C" is cut to "B/C" and then to
    // "C". Without a backslash, lastIndexOf gives -1 and the cut starts at 0.
    const QString folderName = SanitizeFileName(path.mid(path.lastIndexOf(u'\\') + 1).section(u'/', -1));
    const QString store = SanitizeFileName(StoreName);
    switch (NameFormat) {
    case PerStore:
        // Both names go into one arg call, so a "%2" inside BaseName is not taken for a
        // placeholder. "Book" and "Mail" give "Book - Mail".
        return OpenBook(QStringLiteral("%1 - %2").arg(BaseName, store), load);
    case PerFolder:
        return OpenBook(QStringLiteral("%1 - %2").arg(BaseName, folderName), load);
    case PerStoreAndFolder:
        return OpenBook(QStringLiteral("%1 - %2 - %3").arg(BaseName, store, folderName), load);
    default:
        return OpenBook(BaseName, load);
    }
}

// Saves the book if it grew, then frees it and nulls the caller's pointer, so closing twice does
// no harm.
void TContactImporter::CloseAddressBook(TAddressBook*& book)
{
    if (!book)
        return;
    if (book->Items.size() > OpenedCounts.value(book)) {
        QString error;
        // Only saved books are listed; a name with a space is put in quotes to keep it one word in
        // the list.
        if (book->Save(&error))
            CreatedBooks << (book->Name.contains(u' ') ? u'"' + book->Name + u'"' : book->Name);
        else
            AddMessage(QStringLiteral("Could not save the address book [%1]: %2").arg(book->Name, error));
    }
    // The key is the book's address, which a later book may reuse, so the entry goes before the
    // delete.
    OpenedCounts.remove(book);
    delete book;
    book = nullptr;
}

void TContactImporter::ImportFolder(IOutlookFolder& folder, TAddressBook* book)
{
    Tracker.ResetCurrent();
    const QString display = FolderDisplayPath(folder);
    Tracker.SetMessage(QStringLiteral("Importing %1...").arg(display));
    const int count = folder.ItemCount();
    const bool readable = CanReadFolder(folder);
    if (!readable)
        AddMessage(QStringLiteral("Cannot read the folder [%1]. It has been skipped.").arg(display));
    const bool contacts = folder.DefaultItemType() == 2;
    if (!contacts)
        AddMessage(QStringLiteral("Skipping non-Contact folder [%1].").arg(display));
    else
        LogDetail(QStringLiteral("Importing Folder"), display);
    const bool imported = readable && contacts;
    // Skipped folders are accounted for too, which is why the item count is read before the
    // checks.
    AccountFolder(count, imported);
    TAddressBook* folderBook = book;
    // Opened only for a folder that will be imported, so skipped folders get no book.
    if (!folderBook && imported)
        folderBook = OpenFolderAddressBook(folder, true);
    if (imported)
        ImportItems(folder, folderBook, display, count);
    // A book opened for this folder holds this folder alone; subfolders open their own.
    if (folderBook != book)
        CloseAddressBook(folderBook);
    // Runs even when this folder was skipped, since a folder of another kind can hold contact
    // folders. folderBook is null here if it was this folder's own, and still the shared book
    // otherwise.
    if (WantsSubfolders(folder)) {
        const int subfolders = folder.FolderCount();
        for (int j = 1; j <= subfolders && IsRunning(); ++j) {
            try {
                ImportFolder(*folder.Folder(j), folderBook);
            } catch (const EOutlookError& e) {
                LogException("ImportFolder", e);
            }
            Tracker.StepIt();
            ++FolderCount;
        }
    }
    LogDetail(QStringLiteral("Done Importing Folder"), display);
}

void TContactImporter::ImportItems(IOutlookFolder& folder, TAddressBook* book, const QString& path, int count)
{
    // Error messages name the contact before the bad item, so a name from the last folder must not
    // carry over.
    PreviousContact.clear();
    for (int i = 1; i <= count && IsRunning(); ++i) {
        LogDetail(QStringLiteral("Importing Item"), QStringLiteral("%1 of %2").arg(i).arg(count));
        try {
            auto item = folder.Item(i);
            if (!CanReadWrapper(*item)) {
                AddMessage(QStringLiteral("Cannot read the contact following [%1] in folder [%2]. It has been skipped.")
                               .arg(PreviousContact, path));
            } else if (const QString cls = Text(*item, OutlookTags::PR_MESSAGE_CLASS); cls != u"IPM.Contact") {
                // The class must match exactly; a derived class such as IPM.Contact.Custom is
                // skipped with this message.
                AddMessage(QStringLiteral("Item following contact [%1] in folder [%2] is not a contact. It is reported "
                                          "as message class [%3]. It has been skipped.")
                               .arg(PreviousContact, path, cls));
            } else {
                std::unique_ptr<TAddressItem> address = ContactToAddressItem(*item);
                // simplified removes the doubled space an empty middle name leaves: "Ann", "",
                // "Lee" gives "Ann Lee". The name is taken before release, which empties the
                // pointer.
                PreviousContact = !address->Name.isEmpty()
                    ? address->Name
                    : QStringList{address->First, address->Details().Middle, address->Last}.join(u' ').simplified();
                // The book takes over the entry here.
                book->AddItem(address.release(), false);
            }
        } catch (const EOutlookError& e) {
            AddMessage(QStringLiteral("The contact following [%1] in folder [%2] could not be read (%3). It has been "
                                      "skipped.")
                           .arg(PreviousContact, path, e.Message));
        }
        Tracker.StepIt();
        ++ContactCount;
    }
}

// With AllFolders the walk always descends. Otherwise the folder's own property decides, and one
// that can't be read counts as having no subfolders.
bool TContactImporter::WantsSubfolders(IOutlookFolder& folder)
{
    if (AllFolders)
        return true;
    if (!Subfolders)
        return false;
    try {
        return folder.Property(OutlookTags::PR_SUBFOLDERS).Int != 0;
    } catch (const EOutlookError&) {
        return false;
    }
}

QString TContactImporter::Text(IOutlookItem& item, quint32 tag)
{
    // The field name is the tag padded to eight hex digits: 0x03A2001E becomes "0x03a2001e".
    return ReadStringField(item, tag, QStringLiteral("0x%1").arg(tag, 8, 16, QLatin1Char('0')));
}
