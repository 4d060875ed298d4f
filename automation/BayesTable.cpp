/*
 * Keeps the slots and the packed records they name in step as tokens are added, erased and outgrow
 * their room. A slot holds only a record's place and hash, so the slots can be remade by walking
 * the store. Growth and the removal of erased records meet in one rebuild, which packs the store
 * first and then places each record anew.
 */
#include "automation/BayesTable.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

constexpr size_t kMinSlots = 16;

// Slots for count entries at most half full.
size_t SlotsFor(qsizetype count) { return std::max(kMinSlots, std::bit_ceil(size_t(count) * 2 + 1)); }

} // namespace

// The process's seed, as Qt's own hashes take it.
const quint64 TBayesTable::FSeed = QHashSeed::globalSeed();

void TBayesTable::Reserve(qsizetype count, qsizetype bytes)
{
    if (SlotsFor(count) > FSlots.size())
        Rebuild(count);
    FStore.Reserve(size_t(count) * (sizeof(TEntry) + kUnit) + size_t(bytes));
}

void TBayesTable::Clear()
{
    // Worked out before FLive is set to 0, or the room would shrink to the minimum.
    const size_t slots = SlotsFor(FLive);
    FStore.Clear();
    FSlots.assign(slots, TSlot());
    FRecords = 0;
    FLive = 0;
}

TBayesTable::TEntry& TBayesTable::Insert(QByteArrayView key, QByteArrayView spelling, size_t hash, float count)
{
    // Must come before the slot is chosen: a rebuild changes the mask.
    MakeRoomForOne();
    size_t i = hash & Mask();
    while (FSlots[i].Record != kFree)
        i = (i + 1) & Mask();
    return Append(i, key, spelling, hash, count);
}

void TBayesTable::Place(quint32 at)
{
    const size_t hash = Head(at).Hash;
    size_t i = hash & Mask();
    while (FSlots[i].Record != kFree)
        i = (i + 1) & Mask();
    FSlots[i] = {at, quint32(hash)};
}

void TBayesTable::Erase(const TEntry& entry)
{
    const auto at = quint32((reinterpret_cast<const std::byte*>(&entry) - FStore.Data()) / kUnit);
    size_t hole = entry.Hash & Mask();
    while (FSlots[hole].Record != at)
        hole = (hole + 1) & Mask();
    // Moves back every later slot of the run that may sit in the hole, so no
    // lookup stops early at it.
    for (size_t next = (hole + 1) & Mask(); FSlots[next].Record != kFree; next = (next + 1) & Mask()) {
        const size_t home = Head(FSlots[next].Record).Hash & Mask();
        // Whether home lies after the hole and up to next, going round the end. With 16 slots,
        // hole 14 and next 1, a record of home 15 stays, while one of home 14 moves.
        const bool between = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!between) {
            FSlots[hole] = FSlots[next];
            hole = next;
        }
    }
    FSlots[hole] = TSlot();
    // FRecords still counts the record, whose bytes stay; the zero makes ForEach pass over it.
    const_cast<TEntry&>(entry).Count = 0;
    --FLive;
}

void TBayesTable::Rebuild(qsizetype count)
{
    if (FRecords != FLive) {
        TStore store;
        store.Reserve(FStore.Size());
        ForEach([&](const TEntry& entry) {
            const size_t bytes = RecordUnits(entry) * kUnit;
            std::memcpy(store.Extend(bytes), &entry, bytes);
        });
        FStore = std::move(store);
        FRecords = FLive;
    }
    // A ninth record in 16 slots gets here: with 8 live the slots become 32, with 5 live they stay
    // 16.
    FSlots.assign(SlotsFor(std::max<qsizetype>(count, FLive)), TSlot());
    for (size_t at = 0; at < Units(); at += RecordUnits(Head(at)))
        Place(quint32(at));
}

// --- TBayesTable::TStore ---

void TBayesTable::TStore::Reserve(size_t bytes)
{
    if (bytes <= FRoom)
        return;
    auto* data = static_cast<std::byte*>(AllocateInWholeHugePages(bytes));
    if (!data)
        throw std::bad_alloc();
    FillLargeBlock(data, bytes);
    if (FSize)
        std::memcpy(data, FData.get(), FSize);
    // Frees the old block, so the copy comes first; references to entries end here.
    FData.reset(data);
    FRoom = bytes;
}
