// A list keyed by dates, with an object per entry, and the family's plain
// pointer list.
#pragma once
#include "foundation/CDateTime.h"

#include <QList>
#include <QString>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TvdDateList {
public:
    TvdDateList() = default;
    virtual ~TvdDateList() = default;

    // Keys are whole day numbers when set, else the full date-time's number text.
    bool WholeDays = true;
    TDuplicates Duplicates = dupIgnore;

    QString DateToKey(TDateTime date) const;
    virtual int AddDateKey(TDateTime date);
    virtual int AddDateKeyObject(TDateTime date, void* object);
    // Binary search of the key of date; index is where it is or would go.
    virtual bool FindDate(TDateTime date, int& index) const;
    // The first entry of the same day, walking from the first.
    virtual bool LocateDay(int& index, TDateTime date) const;
    virtual bool FindDay(TDateTime date, int& index) const;
    virtual int IndexOfDate(TDateTime date) const;
    virtual void InsertDate(int index, TDateTime date);
    TDateTime GetDate(int index) const;
    void SetDate(int index, TDateTime date);

    // The string-list side.
    int Add(const QString& key, void* object = nullptr);
    bool Find(const QString& key, int& index) const;
    int IndexOf(const QString& key) const;
    void Insert(int index, const QString& key, void* object = nullptr);
    void Delete(int index);
    void Clear() { FEntries.clear(); }
    int Count() const { return int(FEntries.size()); }
    QString Strings(int index) const { return FEntries.at(index).Key; }
    void* Objects(int index) const { return FEntries.at(index).Object; }
    void SetObject(int index, void* object) { FEntries[index].Object = object; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    // Replaces the entries with whole-day keys, already ascending and unique;
    // the list becomes sorted.
    void AssignDays(const std::vector<int>& ascendingDays);
    // One key per line, each ended by CR LF.
    QString Text() const;
    void SetText(const QString& text);

private:
    struct TEntry {
        QString Key;
        void* Object = nullptr;
    };
    void SortEntries();
    QList<TEntry> FEntries;
    bool FSorted = false;
};

// Keys compare by the dates they stand for; a key that is no number sorts
// after every date, by its text.
int CompareDateKeys(const QString& a, const QString& b);

class TvdList : public QList<void*> {
public:
    void Assign(const TvdList& other) { *static_cast<QList<void*>*>(this) = other; }
};
