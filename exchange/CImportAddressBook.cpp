// The frame every address-file importer runs in: the file read whole, the
// status text and percentage, duplicates dropped, the book saved only when
// something was added, and the current book shown again.
#include "exchange/CImportRunner.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressBookService.h"
#include "contacts/CAddressItem.h"
#include "foundation/CCodePages.h"
#include "foundation/CWorkerThread.h"

#include <QFile>
#include <cmath>

namespace {

// Compares the address with each of the three whole address fields of every contact, ignoring
// case.
bool HasAddressOf(const TAddressBook& book, const QString& address)
{
    for (const TAddressItem* item : book.Items)
        for (const QString* field : {&item->Email, &item->Email2, &item->Email3})
            if (field->compare(address, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

void TImportRunner::ImportAddressBook(const QString& fileName, const QString& bookName, int format)
{
    TAddressBook* book = AddressBooks ? AddressBooks->GetBookByName(bookName) : nullptr;
    if (!book)
        return;
    // The numbers follow the order of the dialog's address type list. An unknown format imports
    // nothing.
    switch (format) {
    case 0:
        ImportLDIF(fileName, book);
        break;
    case 1:
        ImportEudoraNN(fileName, book);
        break;
    case 2:
        ImportCSV(fileName, book);
        break;
    default:
        break;
    }
    AddressBooks->ShowBook(AddressBooks->CurrentBook);
}

bool TImportRunner::ReadAddressFile(const QString& fileName, QString& text)
{
    QFile file(fileName);
    // A missing file ends the import silently, whereas one that exists but cannot be opened is
    // reported.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
        return false;
    }
    text = CodePages::DecodeUtf8OrSystem(file.readAll());
    return true;
}

void TImportRunner::BeginAddressImport()
{
    // FinishContact counts up from here, and EndAddressImport decides by this count whether to
    // save.
    AddedContacts = 0;
    if (Callbacks.ShowStatus)
        Callbacks.ShowStatus(QStringLiteral("Importing address book..."));
    if (Callbacks.ShowPercent)
        Callbacks.ShowPercent(0);
}

void TImportRunner::ShowLineProgress(int lineNumber, int lineCount)
{
    if (lineCount <= 0)
        return;
    // Halves go to the even neighbour (the default rounding mode).
    const int percent = int(std::nearbyint(double(lineNumber) / lineCount * 100.0));
    if (Callbacks.ShowPercent)
        Callbacks.ShowPercent(percent);
    ProcessEvents();
}

// Takes over the item: it goes into the book or is deleted, so the caller must not use it after
// false. One known address is enough to drop the whole contact, while a contact without an address
// in Email is added unchecked.
bool TImportRunner::FinishContact(TAddressBook* book, TAddressItem* item)
{
    for (const QString& address : item->Email.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (HasAddressOf(*book, address.trimmed())) {
            delete item;
            return false;
        }
    }
    book->AddItem(item, true);
    ++AddedContacts;
    return true;
}

// The status line says how the import ended, so a finished import is seen.
void TImportRunner::EndAddressImport(TAddressBook* book)
{
    QString error;
    if (AddedContacts > 0 && !book->Save(&error))
        ShowError(error);
    if (Callbacks.ShowPercent)
        Callbacks.ShowPercent(-1);
    // Kept as well as shown, because the dialog reads it from the runner afterwards.
    Ended = AddedContacts == 1 ? QStringLiteral("Address book import finished: 1 contact added.")
                               : QStringLiteral("Address book import finished: %1 contacts added.").arg(AddedContacts);
    if (Callbacks.ShowStatus)
        Callbacks.ShowStatus(Ended);
}
