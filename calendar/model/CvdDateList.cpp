/*
 * Keeps date keys as text but orders and searches them by the number each stands for. The date
 * methods turn a TDateTime into a key through DateToKey and mostly hand it to the string-list
 * side, where Add and IndexOf use the binary Find while the list is sorted. Find therefore relies
 * on SortEntries, Add or the caller having kept the entries in the order of CompareDateKeys.
 */
#include "calendar/model/CvdDateList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Accepts a comma as the decimal sign, so "1,5" and "1.5" are both 1.5; text that is no number
// gives nullopt, not 0.
std::optional<double> KeyValue(const QString& key)
{
    bool ok = false;
    QString text = key.trimmed();
    text.replace(u',', u'.');
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

int CompareDateKeys(const QString& a, const QString& b)
{
    const std::optional<double> va = KeyValue(a);
    const std::optional<double> vb = KeyValue(b);
    if (va && vb)
        return *va < *vb ? -1 : (*va > *vb ? 1 : 0);
    if (va != vb)
        return va ? -1 : 1;
    return a.compare(b);
}

QString TvdDateList::DateToKey(TDateTime date) const
{
    // 45000.75 becomes "45000" here and "45000.75" below, so changing WholeDays on a filled list
    // leaves the old keys in their former form.
    if (WholeDays)
        return QString::number(static_cast<qint64>(std::trunc(date)));
    return QString::number(date, 'g', 15);
}

int TvdDateList::AddDateKey(TDateTime date)
{
    return Add(DateToKey(date));
}

int TvdDateList::AddDateKeyObject(TDateTime date, void* object)
{
    return Add(DateToKey(date), object);
}

bool TvdDateList::FindDate(TDateTime date, int& index) const
{
    return Find(DateToKey(date), index);
}

bool TvdDateList::FindDay(TDateTime date, int& index) const
{
    return Find(DateToKey(date), index);
}

// Needs no sorted list and compares whole days, so it finds 45000.75 when asked for 45000.25.
// index is untouched when nothing matches.
bool TvdDateList::LocateDay(int& index, TDateTime date) const
{
    const double day = std::trunc(date);
    for (int i = 0; i < Count(); ++i) {
        const std::optional<double> value = KeyValue(FEntries.at(i).Key);
        if (value && std::trunc(*value) == day) {
            index = i;
            return true;
        }
    }
    return false;
}

int TvdDateList::IndexOfDate(TDateTime date) const
{
    return IndexOf(DateToKey(date));
}

void TvdDateList::InsertDate(int index, TDateTime date)
{
    Insert(index, DateToKey(date));
}

TDateTime TvdDateList::GetDate(int index) const
{
    return KeyValue(FEntries.at(index).Key).value_or(0);
}

void TvdDateList::SetDate(int index, TDateTime date)
{
    FEntries[index].Key = DateToKey(date);
    if (FSorted)
        SortEntries();
}

int TvdDateList::Add(const QString& key, void* object)
{
    if (!FSorted) {
        FEntries.append({key, object});
        return Count() - 1;
    }
    int index = 0;
    if (Find(key, index)) {
        // The existing entry keeps its own object; the one passed in is dropped.
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            throw std::runtime_error("String list does not allow duplicates");
    }
    FEntries.insert(index, {key, object});
    return index;
}

bool TvdDateList::Find(const QString& key, int& index) const
{
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareDateKeys(FEntries.at(mid).Key, key);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Leaves low above high, which ends the search at this hit. With dupAccept it goes
                // on to the left instead: in 10, 20, 20, 20, 30 a search for 20 hits index 2 first
                // and ends at 1, the first of the equal keys.
                if (Duplicates != dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

int TvdDateList::IndexOf(const QString& key) const
{
    if (FSorted) {
        int index = 0;
        return Find(key, index) ? index : -1;
    }
    // An unsorted list compares the text itself, so "5" does not match "5.0" here, though Find
    // treats them as equal.
    for (int i = 0; i < Count(); ++i) {
        if (FEntries.at(i).Key == key)
            return i;
    }
    return -1;
}

void TvdDateList::Insert(int index, const QString& key, void* object)
{
    FEntries.insert(qBound(0, index, Count()), {key, object});
}

void TvdDateList::Delete(int index)
{
    if (index >= 0 && index < Count())
        FEntries.removeAt(index);
}

void TvdDateList::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    FSorted = value;
    if (FSorted)
        SortEntries();
}

void TvdDateList::AssignDays(const std::vector<int>& ascendingDays)
{
    FEntries.clear();
    FEntries.reserve(qsizetype(ascendingDays.size()));
    for (int day : ascendingDays)
        FEntries.append({QString::number(day), nullptr});
    FSorted = true;
}

void TvdDateList::SortEntries()
{
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const TEntry& a, const TEntry& b) { return CompareDateKeys(a.Key, b.Key) < 0; });
}

QString TvdDateList::Text() const
{
    QString text;
    for (const TEntry& e : FEntries)
        text += e.Key + QLatin1String("\r\n");
    return text;
}

void TvdDateList::SetText(const QString& text)
{
    FEntries.clear();
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = normal.split(u'\n');
    // Text ends its last line too, so the split leaves one empty string at the end; empty text
    // likewise yields no entries.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        Add(line);
}
