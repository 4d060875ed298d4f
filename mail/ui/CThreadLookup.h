// The rows the thread search looks at, found by what it compares: the exact
// Message-Id and the trimmed lower-case subject. Among rows with the same
// key the search wants the first in the list's current order; the rows of a
// key are kept so that it can compare their places. A removed row or an
// edited subject invalidates it; the next search builds it again. Subjects
// are gathered at their first question only: most replies are found by id.
#pragma once
#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <span>
#include <vector>

class TIndexRow;
class TIndexRows;

class TThreadLookup {
public:
    // Message-Ids that are not a single "<...>" token, for References texts.
    struct TOddId {
        QString Id;
        TIndexRow* Row;
    };

    // Most keys have one row: it is held without an allocation of its own.
    using TRows = QVarLengthArray<TIndexRow*, 1>;
    // Valid until the lookup changes; empty for none.
    using TFound = std::span<TIndexRow* const>;

    bool Valid() const { return FValid; }
    void Invalidate();
    void Build(const TIndexRows& rows);
    void Add(TIndexRow* row);

    TFound RowsWithId(const QString& id) const;
    TFound RowsWithSubject(const QString& key) const;
    const std::vector<TOddId>& OddIds() const { return FOdd; }

    static QString SubjectKey(const QString& subject) { return subject.trimmed().toLower(); }
    // The id is one "<...>" token with no angle bracket inside.
    static bool IsTokenId(const QString& id);

private:
    void AddSubject(TIndexRow* row) const;

    // An id's first row; the rows of an id held more than once are listed
    // apart: nearly every id is held once, and its entry stays small.
    QHash<QString, TIndexRow*> FById;
    QHash<QString, TRows> FRepeatedIds;
    mutable QHash<QString, TRows> FBySubject;
    std::vector<TOddId> FOdd;
    const TIndexRows* FRows = nullptr;
    mutable bool FSubjectsBuilt = false;
    bool FValid = false;
};

class TIndexItem;

// The thread parent found for each entry while the list shows its folder
// (kept in memory only); an entry that is freed is forgotten on both sides.
class TThreadParents {
public:
    TIndexItem* ParentOf(const TIndexItem* item) const { return FParent.value(item); }
    void Set(TIndexItem* item, TIndexItem* parent);
    void Forget(TIndexItem* item);
    void Clear();

private:
    QHash<const TIndexItem*, TIndexItem*> FParent;
    QHash<const TIndexItem*, std::vector<TIndexItem*>> FChildren;
};
