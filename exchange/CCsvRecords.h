// Comma-separated records as spreadsheets and python3's csv module write them:
// double-quoted fields may hold commas, doubled quotes and line breaks.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The records of text. Blanks before an unquoted field are dropped. False
// when the text ends inside a quoted field; records then holds what came
// before that field's record.
bool ReadCsvRecords(const QString& text, QList<QStringList>& records);

// The rows of the "CSV Options" preview: each record of the file cut or
// padded to 20 fields. Empty for a missing or unreadable file.
QList<QStringList> CsvPreviewRows(const QString& fileName);
