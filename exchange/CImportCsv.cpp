// CSV address files: each column goes to the field of the header section the
// user placed over it; the line is then read as a book line.
#include "exchange/CImportRunner.h"

#include "contacts/CAddressBook.h"
#include "contacts/CAddressItem.h"
#include "exchange/CCsvRecords.h"
#include "exchange/CImportFieldOrder.h"
#include "foundation/CCommaText.h"
#include "foundation/CWorkerThread.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kLinePositions = 30;
constexpr int kPosNotes = 3, kPosStreet = 20, kPosGroupFlag = 21;

// Notes keep their lines as comma text: a line break inside the field would
// otherwise vanish from the one-line book entry and glue two words.
void NotesToLines(QString& notes)
{
    if (notes.contains(u'\n') || notes.contains(u'\r'))
        notes = ListToCommaText(notes.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

// A text with a blank and no quote is quoted, as the book line keeps it.
void QuoteIfSpaced(QString& text)
{
    if (text.contains(u' ') && !text.contains(u'"'))
        text = u'"' + text + u'"';
}

QString BookLine(const QStringList& record, const TImportFieldOrder* order)
{
    QStringList line(kLinePositions);
    for (int i = 0; i < record.size() && i < kLinePositions; ++i) {
        const int section = order ? order->SectionAt(i) : i;
        if (section < 0 || section >= TImportFieldOrder::FieldSections)
            continue;
        line[section <= kPosNotes ? section : section + 1] = record[i];
    }
    line[kPosGroupFlag] = QStringLiteral("0");
    QuoteIfSpaced(line[kPosNotes]);
    NotesToLines(line[kPosNotes]);
    QuoteIfSpaced(line[kPosStreet]);
    return ListToCommaText(line);
}

// A row with no value in any field (a blank line, a line of commas) is no contact.
bool IsBlankRecord(const QStringList& record)
{
    return std::all_of(record.cbegin(), record.cend(), [](const QString& field) { return field.trimmed().isEmpty(); });
}

} // namespace

void TImportRunner::ImportCSV(const QString& fileName, TAddressBook* book)
{
    QString text;
    if (!ReadAddressFile(fileName, text))
        return;
    QList<QStringList> records;
    if (!ReadCsvRecords(text, records)) {
        ShowError(QStringLiteral("The file %1 ends inside a quoted field; nothing was imported.").arg(fileName));
        return;
    }
    BeginAddressImport();
    const int count = int(records.size());
    for (int i = IgnoreFirstLine ? 1 : 0; i < count && !Canceled(); ++i) {
        if ((i + 1) % 10 == 0)
            ShowLineProgress(i + 1, count);
        if (IsBlankRecord(records[i]))
            continue;
        auto* item = new TAddressItem(book);
        item->LoadFromLine(BookLine(records[i], FieldOrder));
        FinishContact(book, item);
    }
    EndAddressImport(book);
}
