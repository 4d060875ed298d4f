/*
 * Stores and restores window places, column widths, folders and histories through the TIniFile32
 * the caller passes in, and single strings through TRegistry. No state is kept here, so a load
 * function and its save partner must agree on section and key names. Window geometry is fitted
 * into the given area on loading, so a place saved under another screen layout still ends up
 * inside. Column widths use 0 as the mark of a hidden column.
 */
#include "foundation/CPositionSettings.h"

#include "foundation/CCommaText.h"
#include "foundation/CIniFile32.h"
#include "platform/CRegistry.h"

namespace {

const QString kPosition = QStringLiteral("Position");
const QString kDirectories = QStringLiteral("Directories");
const QString kLists = QStringLiteral("Lists");

QString ColumnKey(int i)
{
    return QStringLiteral("Col%1").arg(i);
}

// Moves a span [start, start + length) into [areaStart, areaStart + areaLength),
// shrinking it first when the area is smaller.
void ClampSpan(int& start, int& length, int areaStart, int areaLength)
{
    // Shrinking comes first: once length fits the area, pulling the end inside cannot push the
    // start before areaStart. In an area from 0 to 1000, start 900 and length 300 give start 700.
    if (areaLength < length)
        length = areaLength;
    if (start + length > areaStart + areaLength)
        start = areaStart + areaLength - length;
    if (start < areaStart)
        start = areaStart;
}

// With length 800 in an area from 0 to 1000, start 100 becomes 124, while start 200 would end at
// 1024 and wraps to 24. A window nearly as long as the area may still reach past it; ClampSpan
// corrects that on loading.
int CascadeStart(int start, int length, int areaStart, int areaLength)
{
    start += 24;
    if (start + length > areaStart + areaLength)
        start = areaStart + 24;
    return start;
}

QString RegistryPath(const QString& Key, const QString& Section)
{
    return Section.isEmpty() ? Key : Key + u'\\' + Section;
}

} // namespace

QStringList LoadCustomColours(const TIniFile32& positions)
{
    return CommaTextToList(positions.ReadString(kPosition, QStringLiteral("CustomColours"), QString()));
}

void SaveCustomColours(TIniFile32& positions, const QStringList& colours)
{
    positions.WriteString(kPosition, QStringLiteral("CustomColours"), ListToIniCommaText(colours));
}

QString ReadDirectorySetting(const TIniFile32& positions, const QString& Name, const QString& Default)
{
    return positions.ReadString(kDirectories, Name, Default);
}

void WriteDirectorySetting(TIniFile32& positions, const QString& Name, const QString& Folder)
{
    positions.WriteString(kDirectories, Name, Folder);
}

QString ReadColumnImportOrder(const TIniFile32& positions)
{
    return positions.ReadString(QStringLiteral("Program"), QStringLiteral("ColumnImportOrder"), QString());
}

void WriteColumnImportOrder(TIniFile32& positions, const QString& Text)
{
    positions.WriteString(QStringLiteral("Program"), QStringLiteral("ColumnImportOrder"), Text);
}

QStringList LoadComboHistory(const TIniFile32& positions, const QString& Name)
{
    return CommaTextToList(positions.ReadString(kLists, Name, QString()));
}

QStringList SaveComboHistory(TIniFile32& positions, const QString& Name, QStringList items, const QString& currentText)
{
    const QString text = currentText.trimmed();
    // The comparison is case-sensitive. items is a copy, so the caller finds the new entry in the
    // returned list, not in its own.
    if (!items.contains(text))
        items.append(text);
    positions.WriteString(kLists, Name, ListToIniCommaText(items));
    return items;
}

void LoadColumnWidths(const TIniFile32& positions, const QString& Name, QList<TColumnWidth>& columns, bool sticky,
                      int clientWidth)
{
    int total = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const int stored = positions.ReadInteger(Name, ColumnKey(i), columns[i].Width);
        if (stored > 0)
            columns[i].Width = stored;
        // A stored 0 stands for a column hidden when saved: it keeps its current width and stays
        // out of the sum. Visible is not changed here, so the caller sets it beforehand.
        if (columns[i].Visible && stored != 0)
            total += stored;
    }
    // Visible widths of 100 and 200 in a client width of 400 leave 100 over, so the first column
    // grows to 200. A sum above clientWidth shrinks it instead.
    if (sticky && !columns.isEmpty() && total != clientWidth)
        columns[0].Width += clientWidth - total;
}

void SaveColumnWidths(TIniFile32& positions, const QString& Name, const QList<TColumnWidth>& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        positions.WriteInteger(Name, ColumnKey(i), columns[i].Visible ? columns[i].Width : 0);
}

QRect LoadFormPosition(const TIniFile32& positions, const QString& Name, const QRect& current, bool sizeable,
                       bool ForceSize, const QRect& area)
{
    int width = current.width();
    int height = current.height();
    // SaveFormPosition writes a size for windows of fixed size too; it is ignored here unless
    // ForceSize is set.
    if (ForceSize || sizeable) {
        width = positions.ReadInteger(Name, QStringLiteral("Width"), width);
        height = positions.ReadInteger(Name, QStringLiteral("Height"), height);
    }
    int left = positions.ReadInteger(Name, QStringLiteral("Left"), current.left());
    int top = positions.ReadInteger(Name, QStringLiteral("Top"), current.top());
    // The size must be read before this, as ClampSpan places the start by it. It may also shrink
    // the size, even that of a fixed window.
    ClampSpan(left, width, area.left(), area.width());
    ClampSpan(top, height, area.top(), area.height());
    return QRect(left, top, width, height);
}

void SaveFormPosition(TIniFile32& positions, const QString& Name, const QRect& window, bool Cascade, const QRect& area)
{
    int left = window.left();
    int top = window.top();
    // The shifted place is meant for the next window, not the one being saved. The two axes wrap
    // independently.
    if (Cascade) {
        left = CascadeStart(left, window.width(), area.left(), area.width());
        top = CascadeStart(top, window.height(), area.top(), area.height());
    }
    positions.WriteInteger(Name, QStringLiteral("Left"), left);
    positions.WriteInteger(Name, QStringLiteral("Width"), window.width());
    positions.WriteInteger(Name, QStringLiteral("Top"), top);
    positions.WriteInteger(Name, QStringLiteral("Height"), window.height());
}

QString RegReadString(const QString& Key, const QString& Section, const QString& Name)
{
    TRegistry registry;
    if (!registry.OpenKey(RegistryPath(Key, Section), false))
        return QString();
    return registry.ReadString(Name);
}

bool RegWriteString(const QString& Key, const QString& Section, const QString& Name, const QString& Value)
{
    const QString path = RegistryPath(Key, Section);
    {
        // This object is gone at the end of the block, before the check opens the same path with
        // one of its own.
        TRegistry registry;
        if (!registry.OpenKey(path, true))
            return false;
        if (Value.isEmpty())
            registry.DeleteValue(Name);
        else
            registry.WriteString(Name, Value);
    }
    // The layer reports no write errors: read the value back to know.
    TRegistry check;
    const bool exists = check.OpenKey(path, false) && check.ValueExists(Name);
    // Deleting succeeded when the value cannot be found, storing when the same text reads back.
    return Value.isEmpty() ? !exists : exists && check.ReadString(Name) == Value;
}
