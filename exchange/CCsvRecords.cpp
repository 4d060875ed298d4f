/*
 * Splits comma-separated text into records of fields. ReadCsvRecords moves one position through
 * the text, calling ReadField until it reports the end of a record, and gives up at an unclosed
 * quote. CsvPreviewRows decodes a whole file, runs it through the same reader and evens out the
 * row lengths.
 */
#include "exchange/CCsvRecords.h"

#include "foundation/CCodePages.h"

#include <QFile>

namespace {

constexpr int kPreviewFields = 20;

// One field from position i on; i ends after its separator or line break.
// False when a quoted field is not closed.
bool ReadField(const QString& text, qsizetype& i, QString& field, bool& endOfRecord)
{
    const qsizetype n = text.size();
    field.clear();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < n && text[i] == u'"') {
        ++i;
        for (;;) {
            if (i >= n)
                return false;
            if (text[i] == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += text[i++];
        }
    }
    // Text after a closing quote still joins the field: "a"b gives ab.
    while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n')
        field += text[i++];
    endOfRecord = i >= n || text[i] != u',';
    if (i < n && text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
        ++i;
    // Steps over the comma, a lone CR or LF, or the LF of a CR LF pair.
    if (i < n)
        ++i;
    return true;
}

} // namespace

bool ReadCsvRecords(const QString& text, QList<QStringList>& records)
{
    qsizetype i = 0;
    while (i < text.size()) {
        QStringList record;
        bool end = false;
        // A comma leaves end false, so text ending in "a," reads one more, empty field.
        while (!end) {
            QString field;
            if (!ReadField(text, i, field, end))
                return false;
            record.append(field);
        }
        // A blank line yields one empty field and is dropped.
        if (!(record.size() == 1 && record[0].isEmpty()))
            records.append(record);
    }
    return true;
}

QList<QStringList> CsvPreviewRows(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> records;
    ReadCsvRecords(CodePages::DecodeUtf8OrSystem(file.readAll()), records);
    for (QStringList& record : records)
        record.resize(kPreviewFields);
    return records;
}
