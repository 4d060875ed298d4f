/*
 * Indexes the list's rows by Message-Id and by subject, and keeps the parent links found with
 * them. Build gathers the ids at once, while the subjects wait for the first RowsWithSubject,
 * which goes through the same rows again. The rows given to Build must therefore outlive the
 * lookup or its next Invalidate.
 */
#include "mail/ui/CThreadLookup.h"

#include "mail/ui/CIndexRows.h"

bool TThreadLookup::IsTokenId(const QString& id)
{
    if (id.size() < 2 || id.front() != u'<' || id.back() != u'>')
        return false;
    const QStringView inner = QStringView(id).mid(1, id.size() - 2);
    return !inner.contains(u'<') && !inner.contains(u'>');
}

void TThreadLookup::Invalidate()
{
    FById.clear();
    FRepeatedIds.clear();
    FBySubject.clear();
    FOdd.clear();
    FRows = nullptr;
    FSubjectsBuilt = false;
    FValid = false;
}

void TThreadLookup::Build(const TIndexRows& rows)
{
    Invalidate();
    FById.reserve(rows.Count());
    rows.ForEach([this](TIndexRow* r) { Add(r); });
    FRows = &rows;
    FValid = true;
}

void TThreadLookup::Add(TIndexRow* row)
{
    const TIndexItem* item = row ? row->Data : nullptr;
    if (!item)
        return;
    if (!item->MessageId.isEmpty()) {
        // A new id inserts a null entry, which marks the first row. With rows A, B and C under one
        // id, FById keeps A and FRepeatedIds lists A, B and C.
        TIndexRow*& first = FById[item->MessageId];
        if (!first) {
            first = row;
        } else {
            TRows& all = FRepeatedIds[item->MessageId];
            if (all.empty())
                all.push_back(first);
            all.push_back(row);
        }
        if (!IsTokenId(item->MessageId))
            FOdd.push_back({item->MessageId, row});
    }
    // Before the subjects are built nothing is lost by skipping this: the later pass over all rows
    // finds the row.
    if (FSubjectsBuilt)
        AddSubject(row);
}

void TThreadLookup::AddSubject(TIndexRow* row) const
{
    if (const TIndexItem* item = row ? row->Data : nullptr)
        FBySubject[SubjectKey(item->Subject)].push_back(row);
}

TThreadLookup::TFound TThreadLookup::RowsWithId(const QString& id) const
{
    // Repeated ids are asked first, because FById knows only the first row of each.
    if (auto all = FRepeatedIds.constFind(id); all != FRepeatedIds.cend())
        return {all->data(), size_t(all->size())};
    auto it = FById.constFind(id);
    return it == FById.cend() ? TFound() : TFound(&it.value(), 1);
}

TThreadLookup::TFound TThreadLookup::RowsWithSubject(const QString& key) const
{
    if (!FSubjectsBuilt && FRows) {
        FBySubject.reserve(FRows->Count());
        FRows->ForEach([this](TIndexRow* r) { AddSubject(r); });
        FSubjectsBuilt = true;
    }
    auto it = FBySubject.constFind(key);
    return it == FBySubject.cend() ? TFound() : TFound(it->data(), size_t(it->size()));
}

void TThreadParents::Set(TIndexItem* item, TIndexItem* parent)
{
    // The old link goes first, so an item is never listed under two parents. A null parent just
    // unlinks.
    if (TIndexItem* old = FParent.take(item))
        std::erase(FChildren[old], item);
    if (!parent)
        return;
    FParent.insert(item, parent);
    FChildren[parent].push_back(item);
}

void TThreadParents::Forget(TIndexItem* item)
{
    Set(item, nullptr);
    // The children lose their parent entry, so none keeps a pointer to the freed item.
    for (TIndexItem* child : FChildren.take(item))
        FParent.remove(child);
}

void TThreadParents::Clear()
{
    FParent.clear();
    FChildren.clear();
}
