// A sectioned record file held wholly in memory: "[n]" header lines, each
// followed by "name=value" lines with escaped values. A cursor walks the
// records; one reusable field accessor reads and writes values. Every line
// the file holds is kept as its bytes, so lines we do not understand go back
// to disk unchanged, and a save replaces the file through a temporary copy.
#pragma once
#include "calendar/model/CtwLineBuffer.h"
#include "foundation/CDateTime.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class TtwFileDataSet;

class TtwField {
public:
    explicit TtwField(TtwFileDataSet& dataSet) : FDataSet(dataSet) {}

    QString FieldName;
    QByteArray RawValue;
    int LineIndex = -1;

    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    TDateTime AsFloat() const;
    void SetAsFloat(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    const QByteArray& GetRawValue() const { return RawValue; }
    void SetRawValue(const QByteArray& value) { RawValue = value; }

private:
    // Stores raw and posts it, unless the field's line already holds a value
    // that reads the same: then the stored bytes stay as they are.
    void Store(const QByteArray& raw, bool sameValue);
    TtwFileDataSet& FDataSet;
};

// The stored integer of a float value, and back: the value times 100000,
// truncated; read back as the whole second the writer came from.
qint64 FloatToStored(TDateTime value);
TDateTime StoredToFloat(qint64 stored);
// The escaped form of a value, and back.
QByteArray EscapeFieldValue(const QString& value);
QString UnescapeFieldValue(const QByteArray& raw);

// Options of LocateRecord.
enum : int { loCaseInsensitive = 1, loPartialKey = 2 };

class TtwFileDataSet {
public:
    explicit TtwFileDataSet(const QString& fileName);
    ~TtwFileDataSet();
    const TtwLineBuffer& Lines() const { return FLines; }
    TtwFileDataSet(const TtwFileDataSet&) = delete;
    TtwFileDataSet& operator=(const TtwFileDataSet&) = delete;

    QString FileName;
    int RecordLine = -1;
    int RecNo = -1;
    bool Exists = false;
    bool Saved = true;
    bool Eof = true;
    bool Bof = true;

    // Why the file exists but could not be read; such a data set is never saved.
    const QString& ReadError() const { return FReadError; }
    bool Readable() const { return FReadError.isEmpty(); }

    void Open();
    void First();
    // The cursor onto the first record again, without reading the file again.
    void Rewind();
    void Next();
    void AppendRecord();
    void DeleteRecord();
    TtwField& FieldByName(const QString& name);
    void PostField(TtwField& field);
    // value: a string, integer, double, bool or QDateTime (stored as a day number).
    bool LocateRecord(const QString& name, const QVariant& value, int options);
    // Replaces the file with the lines; on failure the file stays, Saved stays
    // false and error says why. A data set that could not be read refuses.
    bool Save(QString* error = nullptr);
    bool ChangedOnDisk() const;
    int FindNextHeader(int line) const;
    int FindPrevHeader(int line) const;
    // The whole content as Save writes it.
    QByteArray Text() const;

    static bool IsHeader(const QByteArray& line) { return !line.isEmpty() && line.at(0) == '['; }
    static int HeaderNumber(const QByteArray& line);

private:
    // Where an exact value of one field is first found: the slot of its
    // record's header per value, kept through edits, so that the passes that
    // locate record after record by id do not read the file each time.
    struct TLocateIndex {
        QByteArray Key;
        QHash<QByteArray, qsizetype> FirstSlot;
        QHash<qsizetype, QByteArrayList> ValuesAt;
        bool Valid = false;
    };
    bool UsesIndex(const QByteArray& key, const QByteArray& value, int options) const;
    void BuildIndex(const QByteArray& key);
    void IndexMoved(qsizetype from, qsizetype to);
    void IndexLine(const QByteArray& line, int header);
    void IndexLineGone(const QByteArray& line, int header);

    TtwLineBuffer FLines;
    TLocateIndex FIndex;
    std::unique_ptr<TtwField> FField;
    std::optional<qint64> FFileTime;
    QString FReadError;
};

// The modification time of a file to the nanosecond; none when it cannot be read.
std::optional<qint64> ExactFileTime(const QString& fileName);
