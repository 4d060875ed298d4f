/*
 * Holds a file of numbered records, each a "[n]" header followed by name=value lines, and edits it
 * in memory as a list of lines. RecordLine is the cursor: Next and LocateRecord place it on a
 * header, FieldByName reads from the record there, and a field's setters go through Store to
 * PostField, which changes the lines and clears Saved. Nothing reaches the disk until Save. An
 * index for one field name at a time speeds up exact lookups; edits must keep it in step with the
 * lines or mark it invalid.
 */
#include "calendar/model/CtwFileDataSet.h"

#include "foundation/CCodePages.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FtwCommon.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Lines end at CR LF, a lone CR or a lone LF, as the files' old writers and
// editors may have left them; Save writes CR LF after every line.
QByteArrayList SplitLines(const QByteArray& text)
{
    QByteArrayList lines;
    const char* data = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line break is still a line, but a closing line break adds no empty one.
    if (start < n)
        lines.append(QByteArray(data + start, n - start));
    return lines;
}

// Whether line begins with key (lower-case ASCII) followed by "=", ignoring case.
bool IsFieldLine(const QByteArray& line, const QByteArray& key)
{
    const qsizetype n = key.size();
    return line.size() > n && line.at(n) == '=' && qstrnicmp(line.constData(), key.constData(), n) == 0;
}

QByteArray DecimalText(qint64 value)
{
    return QByteArray::number(value);
}

// The text a located value is compared with.
QByteArray LocateValueText(const QVariant& value)
{
    // A double is compared as plain digits; only a QDateTime is converted to the stored unit.
    // Other types give an empty text, which LocateRecord takes as matching any value.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toByteArray();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15).toUtf8();
    case QMetaType::QDateTime:
        return DecimalText(FloatToStored(DateTimeUtil::FromQDateTime(value.toDateTime())));
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value.toString().toUtf8();
    default:
        return {};
    }
}

} // namespace

qint64 FloatToStored(TDateTime value)
{
    // One unit is 0.864 seconds and the fraction is cut off: 12:00:01 is 50001.157 units and is
    // stored as 50001.
    return qint64(std::trunc(value * 100000.0));
}

TDateTime StoredToFloat(qint64 stored)
{
    // seconds = ceil(stored * 108 / 125): 100000 units a day are 125 units per 108 seconds.
    const qint64 scaled = stored * 108;
    // Rounding up restores the whole second that truncation cut into: 50001 * 108 / 125 is
    // 43200.864, which becomes 43201, or 12:00:01. Division of a negative number already rounds
    // towards zero, hence the test for scaled > 0.
    qint64 seconds = scaled / 125;
    if (scaled % 125 != 0 && scaled > 0)
        ++seconds;
    return TDateTime(seconds) / 86400.0;
}

QByteArray EscapeFieldValue(const QString& value)
{
    return EncodeQuotedPrintableText(value.toUtf8(), 0, false);
}

QString UnescapeFieldValue(const QByteArray& raw)
{
    return CodePages::DecodeUtf8OrSystem(DecodeQuotedPrintableText(raw));
}

std::optional<qint64> ExactFileTime(const QString& fileName)
{
    struct stat info {};
    // The time is kept in nanoseconds so that two writes within one second can be told apart where
    // the file system records it that finely.
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// --- TtwField ---

QString TtwField::AsString() const
{
    return UnescapeFieldValue(RawValue);
}

void TtwField::SetAsString(const QString& value)
{
    // The decoded texts are compared, so a value that is merely escaped differently in the file is
    // left as it stands.
    Store(EscapeFieldValue(value), AsString() == value);
}

int TtwField::AsInteger() const
{
    const QByteArray text = RawValue.trimmed();
    bool ok = false;
    // A leading "$" marks hexadecimal: "$1F" reads as 31. Text that is no number, or does not fit
    // an int, reads as 0.
    int value = text.startsWith('$') ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok, 10);
    return ok ? value : 0;
}

void TtwField::SetAsInteger(int value)
{
    // An empty field also reads as 0, so without the second test setting 0 on it would look like
    // no change and not be written.
    Store(DecimalText(value), AsInteger() == value && !RawValue.trimmed().isEmpty());
}

TDateTime TtwField::AsFloat() const
{
    bool ok = false;
    const qint64 stored = RawValue.trimmed().toLongLong(&ok);
    return ok ? StoredToFloat(stored) : 0;
}

void TtwField::SetAsFloat(TDateTime value)
{
    const QByteArray raw = DecimalText(FloatToStored(value));
    // Both sides are compared after rounding to the stored unit, so a difference too small to be
    // stored does not mark the file as changed.
    Store(raw, AsFloat() == StoredToFloat(FloatToStored(value)) && !RawValue.trimmed().isEmpty());
}

bool TtwField::AsBoolean() const
{
    return IsTrueText(AsString());
}

void TtwField::SetAsBoolean(bool value)
{
    Store(value ? QByteArray("1") : QByteArray("0"), AsBoolean() == value);
}

void TtwField::Store(const QByteArray& raw, bool sameValue)
{
    // An equal value is skipped only if the field has a line. A missing field is written even when
    // the value equals what its absence reads as.
    if (LineIndex >= 0 && LineIndex < FDataSet.Lines().size() && sameValue)
        return;
    RawValue = raw;
    FDataSet.PostField(*this);
}

// --- TtwFileDataSet ---

TtwFileDataSet::TtwFileDataSet(const QString& fileName)
    : FileName(fileName), FField(std::make_unique<TtwField>(*this))
{
    // Set before Open fills the lines. Both callbacks capture this, so the object has to stay at
    // its address.
    FLines.OnMoved = [this](qsizetype from, qsizetype to) { IndexMoved(from, to); };
    FLines.OnRelaid = [this] { FIndex.Valid = false; };
    Open();
}

TtwFileDataSet::~TtwFileDataSet() = default;

int TtwFileDataSet::HeaderNumber(const QByteArray& line)
{
    const qsizetype close = line.indexOf(']');
    if (close < 1)
        return 0;
    bool ok = false;
    const int value = line.mid(1, close - 1).toInt(&ok);
    return ok ? value : 0;
}

void TtwFileDataSet::Open()
{
    Exists = false;
    Saved = true;
    RecNo = -1;
    RecordLine = -1;
    Bof = true;
    Eof = true;
    FLines.Clear();
    FReadError.clear();
    FFileTime.reset();
    const QFileInfo info(FileName);
    // A missing file is a new, empty data set without an error. A link with a missing target goes
    // on to fail at open, and the read error then keeps Save from replacing it.
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(FileName);
    if (info.isDir()) {
        FReadError = QStringLiteral("%1 is a folder").arg(FileName);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FReadError = file.errorString();
        return;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FReadError = file.errorString();
        return;
    }
    FLines.Assign(SplitLines(text));
    FFileTime = ExactFileTime(FileName);
    Exists = true;
    // Cleared before Next, which sets it again if the file holds no record to stand on.
    Eof = false;
    Next();
}

void TtwFileDataSet::First()
{
    const int header = FindNextHeader(-1);
    // Unlike Rewind, this leaves RecNo and Eof as they are. The 0 is for an empty file, where the
    // search returns -1.
    RecordLine = header < 0 ? 0 : header;
    Bof = true;
}

void TtwFileDataSet::Rewind()
{
    RecordLine = -1;
    RecNo = -1;
    Bof = true;
    Eof = false;
    Next();
}

void TtwFileDataSet::Next()
{
    if (RecordLine > FLines.size()) {
        Eof = true;
        return;
    }
    const int header = FindNextHeader(RecordLine);
    // The search returns the last line both when no header follows and when that line is itself a
    // header, so a final header without fields also counts as the end. RecordLine and RecNo then
    // stay on the previous record.
    if (header == FLines.size() - 1) {
        Eof = true;
        return;
    }
    const bool fromStart = RecordLine == -1;
    RecordLine = header;
    ++RecNo;
    if (!fromStart)
        Bof = false;
}

void TtwFileDataSet::AppendRecord()
{
    int last = 0;
    // The number follows the last header in the file, not the highest one: after "[7]" comes
    // "[8]", and an empty file starts with "[1]". RecNo takes that number here, whereas Next
    // counts on from its current value.
    for (int i = int(FLines.size()) - 1; i >= 0; --i) {
        if (IsHeader(FLines.at(i))) {
            last = HeaderNumber(FLines.at(i));
            break;
        }
    }
    FLines.Append('[' + QByteArray::number(last + 1) + ']');
    RecordLine = int(FLines.size()) - 1;
    RecNo = last + 1;
}

void TtwFileDataSet::DeleteRecord()
{
    // Only a record goes: lines before the first header belong to none.
    if (RecordLine < 0 || RecordLine >= FLines.size() || !IsHeader(FLines.at(RecordLine)))
        return;
    qsizetype end = RecordLine + 1;
    while (end < FLines.size() && !IsHeader(FLines.at(end)))
        ++end;
    // Invalidated before the erase, so IndexMoved returns at once for lines that shift; the next
    // indexed lookup builds the index anew.
    FIndex.Valid = false;
    FLines.Erase(RecordLine, end);
    // After the erase RecordLine already points at the following record. Only when the last one
    // was deleted does the cursor go back to the one before.
    if (RecordLine >= FLines.size() || !IsHeader(FLines.at(RecordLine)))
        RecordLine = FindPrevHeader(RecordLine);
    Saved = false;
}

TtwField& TtwFileDataSet::FieldByName(const QString& name)
{
    // The same field object is returned for each call, so a reference from an earlier call now
    // shows the new field. Take the value out before asking for another one.
    TtwField& field = *FField;
    field.FieldName = name;
    field.LineIndex = -1;
    field.RawValue.clear();
    const QByteArray key = name.toUtf8();
    // With RecordLine at -1 this reads the lines before the first header.
    for (qsizetype i = std::max(RecordLine + 1, 0); i < FLines.size(); ++i) {
        const QByteArray& line = FLines.at(i);
        if (line.isEmpty())
            continue;
        if (IsHeader(line))
            break;
        if (IsFieldLine(line, key)) {
            field.RawValue = line.mid(key.size() + 1);
            field.LineIndex = int(i);
            break;
        }
    }
    return field;
}

void TtwFileDataSet::PostField(TtwField& field)
{
    // A field written outside a record (before the first header) could never
    // be read back, so it starts a record of its own.
    const bool inside = RecordLine >= 0 && RecordLine < FLines.size();
    if (!inside || FLines.isEmpty() || !IsHeader(FLines.at(RecordLine))) {
        AppendRecord();
        field.LineIndex = -1;
    }
    const QByteArray line = field.FieldName.toUtf8() + '=' + field.RawValue;
    // LineIndex is used as it is, so the field must have been fetched since the cursor last moved;
    // otherwise the line of another record is overwritten. IndexLineGone has to run before Set,
    // while the old value is still there.
    if (field.LineIndex >= 0 && field.LineIndex < FLines.size()) {
        IndexLineGone(FLines.at(field.LineIndex), RecordLine);
        FLines.Set(field.LineIndex, line);
    } else {
        // A new field goes to the end of its record, just before the next header.
        qsizetype at = RecordLine + 1;
        while (at < FLines.size() && !IsHeader(FLines.at(at)))
            ++at;
        FLines.Insert(at, line);
        field.LineIndex = int(at);
    }
    IndexLine(line, RecordLine);
    Saved = false;
}

bool TtwFileDataSet::LocateRecord(const QString& name, const QVariant& value, int options)
{
    const bool caseless = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    QByteArray valueText = LocateValueText(value);
    if (caseless)
        valueText = valueText.toLower();
    const QByteArray key = name.toUtf8().toLower();
    if (UsesIndex(key, valueText, options)) {
        if (!FIndex.Valid || FIndex.Key != key)
            BuildIndex(key);
        const auto found = FIndex.FirstSlot.constFind(valueText);
        if (found == FIndex.FirstSlot.cend())
            return false;
        RecordLine = int(FLines.LineOfSlot(*found));
        return true;
    }
    // The scan starts at the top of the file, not at the cursor, and takes the first match.
    // Without a match the cursor stays where it was; RecNo, Bof and Eof are not updated either
    // way.
    int candidate = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const QByteArray& stored = FLines.at(i);
        if (stored.isEmpty())
            continue;
        if (IsHeader(stored)) {
            candidate = int(i);
            continue;
        }
        if (candidate < 0)
            continue;
        const qsizetype equals = stored.indexOf('=');
        // An empty name or value matches anything, but both tests must hold on the same line.
        bool nameOk = key.isEmpty();
        bool valueOk = valueText.isEmpty();
        if (!partial) {
            nameOk = nameOk || IsFieldLine(stored, key);
            if (!valueOk && equals > 0) {
                const qsizetype length = stored.size() - equals - 1;
                valueOk = length == valueText.size()
                    && (caseless ? qstrnicmp(stored.constData() + equals + 1, valueText.constData(), length) == 0
                                 : std::memcmp(stored.constData() + equals + 1, valueText.constData(), length) == 0);
            }
        } else {
            const QByteArray line = caseless ? stored.toLower() : stored;
            const qsizetype nameEnd = equals < 0 ? line.size() : equals;
            // A partial search ignores case in the name whatever the options say: "sum" with
            // "lunch" finds "Summary=Team lunch".
            nameOk = nameOk || line.left(nameEnd).toLower().contains(key);
            valueOk = valueOk || (equals >= 0 && line.mid(equals + 1).contains(valueText));
        }
        if (nameOk && valueOk) {
            RecordLine = candidate;
            return true;
        }
    }
    return false;
}

bool TtwFileDataSet::UsesIndex(const QByteArray& key, const QByteArray& value, int options) const
{
    // The index must give the same answer as the scan. An empty value matches anything there but
    // is not indexed, and for a key containing "=" the scan would start the value at the first "="
    // while the index starts it after the key.
    return options == 0 && !key.isEmpty() && !value.isEmpty() && !key.contains('=');
}

void TtwFileDataSet::BuildIndex(const QByteArray& key)
{
    FIndex.Key = key;
    FIndex.FirstSlot.clear();
    FIndex.ValuesAt.clear();
    // Has to be set before the loop, since IndexLine does nothing while the index is invalid.
    FIndex.Valid = true;
    int header = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const QByteArray& line = FLines.at(i);
        if (IsHeader(line))
            header = int(i);
        else
            IndexLine(line, header);
    }
}

void TtwFileDataSet::IndexMoved(qsizetype from, qsizetype to)
{
    if (!FIndex.Valid)
        return;
    const auto found = FIndex.ValuesAt.constFind(from);
    if (found == FIndex.ValuesAt.cend())
        return;
    // Copied because the erase destroys the entry. A record can hold several values when its key
    // line occurs more than once.
    const QByteArrayList values = *found;
    FIndex.ValuesAt.erase(found);
    for (const QByteArray& value : values)
        FIndex.FirstSlot[value] = to;
    FIndex.ValuesAt.insert(to, values);
}

// A field line of the indexed key in the record at header: its record is the
// first with that value unless an earlier one has it.
void TtwFileDataSet::IndexLine(const QByteArray& line, int header)
{
    if (!FIndex.Valid || header < 0 || !IsFieldLine(line, FIndex.Key))
        return;
    const QByteArray value = line.mid(FIndex.Key.size() + 1);
    if (value.isEmpty())
        return;
    const qsizetype slot = FLines.Slot(header);
    const auto found = FIndex.FirstSlot.constFind(value);
    if (found != FIndex.FirstSlot.cend()) {
        if (FLines.LineOfSlot(*found) <= header)
            return;
        QByteArrayList& values = FIndex.ValuesAt[*found];
        values.removeOne(value);
        if (values.isEmpty())
            FIndex.ValuesAt.remove(*found);
    }
    FIndex.FirstSlot.insert(value, slot);
    FIndex.ValuesAt[slot].append(value);
}

// A field line about to be overwritten: if its record was the first with its
// value, which one comes next is not known without reading the file again.
void TtwFileDataSet::IndexLineGone(const QByteArray& line, int header)
{
    if (!FIndex.Valid || header < 0 || !IsFieldLine(line, FIndex.Key))
        return;
    const auto found = FIndex.FirstSlot.constFind(line.mid(FIndex.Key.size() + 1));
    // If another record comes first for this value, the entry is still right and the index stays
    // usable.
    if (found != FIndex.FirstSlot.cend() && *found == FLines.Slot(header))
        FIndex.Valid = false;
}

QByteArray TtwFileDataSet::Text() const
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        size += FLines.at(i).size() + 2;
    QByteArray text;
    text.reserve(size);
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        text += FLines.at(i);
        text += "\r\n";
    }
    return text;
}

bool TtwFileDataSet::Save(QString* error)
{
    if (!Readable()) {
        if (error)
            *error = FReadError;
        return false;
    }
    // On failure Saved keeps its value, so the next save tries again.
    if (!ReplaceFile(FileName, Text(), error))
        return false;
    // Taken anew after writing, so the data set's own save does not show up as a change on disk.
    FFileTime = ExactFileTime(FileName);
    Exists = true;
    Saved = true;
    return true;
}

bool TtwFileDataSet::ChangedOnDisk() const
{
    const std::optional<qint64> now = ExactFileTime(FileName);
    // A file that is gone does not count as changed. One that appears after Open found none does,
    // because FFileTime is then empty and differs from any time.
    return now && now != FFileTime;
}

int TtwFileDataSet::FindNextHeader(int line) const
{
    for (qsizetype i = std::max(line, -1) + 1; i < FLines.size(); ++i) {
        if (IsHeader(FLines.at(i)))
            return int(i);
    }
    // Without a further header the result is the last line, or -1 for an empty list, which Next
    // relies on to recognise the end.
    return int(FLines.size()) - 1;
}

int TtwFileDataSet::FindPrevHeader(int line) const
{
    for (int i = std::min(line, int(FLines.size())) - 1; i >= 0; --i) {
        if (IsHeader(FLines.at(i)))
            return i;
    }
    return 0;
}
