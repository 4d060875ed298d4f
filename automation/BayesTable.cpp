#include "automation/BayesTable.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t kMinSlots = 16;

// Slots for count entries at most half full.
size_t SlotsFor(qsizetype count) { return std::max(kMinSlots, std::bit_ceil(size_t(count) * 2 + 1)); }

} // namespace

// Seeded: tokens come from outside, a fixed hash could be made to collide.
size_t TBayesTable::Hash(QByteArrayView key) { return qHash(key, QHashSeed::globalSeed()); }

void TBayesTable::Reserve(qsizetype count)
{
    if (SlotsFor(count) > FSlots.size())
        Rebuild(count);
    FEntries.reserve(size_t(count));
}

void TBayesTable::Clear()
{
    const size_t slots = SlotsFor(FLive);
    FEntries.clear();
    FBytes.clear();
    FSlots.assign(slots, TSlot());
    FLive = 0;
}

const TBayesTable::TEntry* TBayesTable::Find(QByteArrayView key, size_t hash) const
{
    if (FSlots.empty())
        return nullptr;
    const quint32 tag = quint32(hash);
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
        const TSlot& slot = FSlots[i];
        if (slot.Entry == kFree)
            return nullptr;
        if (slot.Tag != tag)
            continue;
        const TEntry& entry = FEntries[slot.Entry];
        if (entry.Hash == hash && entry.Length == key.size() &&
            std::memcmp(FBytes.data() + entry.KeyAt, key.data(), size_t(key.size())) == 0)
            return &entry;
    }
}

qsizetype TBayesTable::Store(QByteArrayView bytes)
{
    const qsizetype at = qsizetype(FBytes.size());
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
    return at;
}

TBayesTable::TEntry& TBayesTable::Insert(QByteArrayView key, QByteArrayView spelling, size_t hash, float count)
{
    if ((FEntries.size() + 1) * 2 > FSlots.size())
        Rebuild(FLive + 1);
    const qsizetype keyAt = Store(key);
    const qsizetype spellingAt = spelling == key ? keyAt : Store(spelling);
    FEntries.push_back({hash, keyAt, spellingAt, key.size(), count});
    Place(quint32(FEntries.size() - 1));
    ++FLive;
    return FEntries.back();
}

void TBayesTable::Place(quint32 index)
{
    const size_t hash = FEntries[index].Hash;
    size_t i = hash & Mask();
    while (FSlots[i].Entry != kFree)
        i = (i + 1) & Mask();
    FSlots[i] = {index, quint32(hash)};
}

void TBayesTable::Erase(const TEntry& entry)
{
    const auto index = quint32(&entry - FEntries.data());
    size_t hole = entry.Hash & Mask();
    while (FSlots[hole].Entry != index)
        hole = (hole + 1) & Mask();
    // Moves back every later slot of the run that may sit in the hole, so no
    // lookup stops early at it.
    for (size_t next = (hole + 1) & Mask(); FSlots[next].Entry != kFree; next = (next + 1) & Mask()) {
        const size_t home = FEntries[FSlots[next].Entry].Hash & Mask();
        const bool between = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!between) {
            FSlots[hole] = FSlots[next];
            hole = next;
        }
    }
    FSlots[hole] = TSlot();
    FEntries[index].Count = 0;
    --FLive;
}

void TBayesTable::Rebuild(qsizetype count)
{
    if (qsizetype(FEntries.size()) != FLive) {
        std::vector<TEntry> entries;
        std::vector<char> bytes;
        entries.reserve(size_t(count));
        bytes.reserve(FBytes.size());
        for (TEntry entry : FEntries) {
            if (entry.Count == 0)
                continue;
            const qsizetype keyAt = qsizetype(bytes.size());
            bytes.insert(bytes.end(), FBytes.begin() + entry.KeyAt, FBytes.begin() + entry.KeyAt + entry.Length);
            qsizetype spellingAt = keyAt;
            if (entry.SpellingAt != entry.KeyAt) {
                spellingAt = qsizetype(bytes.size());
                bytes.insert(bytes.end(), FBytes.begin() + entry.SpellingAt,
                             FBytes.begin() + entry.SpellingAt + entry.Length);
            }
            entry.KeyAt = keyAt;
            entry.SpellingAt = spellingAt;
            entries.push_back(entry);
        }
        FEntries = std::move(entries);
        FBytes = std::move(bytes);
    }
    FSlots.assign(SlotsFor(std::max<qsizetype>(count, FLive)), TSlot());
    for (quint32 i = 0; i < FEntries.size(); ++i)
        Place(i);
}
