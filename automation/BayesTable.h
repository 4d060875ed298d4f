// The token table behind a message's tokens and a word database: each token a
// record in one store (its count, then its folded key, then its first spelling
// when that differs), found through slots probed in a line. A token costs no
// allocation of its own, a lookup reads one slot and one record, and a
// message's table is refilled without freeing its room.
//
// Every table hashes with the same seed, so the hash worked out once for a
// message's token finds it in both databases.
#pragma once
#include "platform/CLargeBlocks.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

class TBayesTable {
public:
    // The head of a record; the key's bytes follow it.
    // Sixteen bytes: a database's lookups wait on its records, so they are
    // kept small.
    struct alignas(8) TEntry {
        quint32 Hash;          // the low half of the key's hash: all a slot is chosen and tagged by
        qint32 Length;         // of the key and of the spelling: folding keeps it
        bool OwnSpelling;      // the spelling follows the key
        float Count;           // 0 once erased
    };
    static_assert(sizeof(TEntry) == 16);

    // Seeded: tokens come from outside, a fixed hash could be made to collide.
    // Inline: it runs once for every token of every message.
    static size_t Hash(QByteArrayView key)
    {
        const char* at = key.data();
        size_t left = size_t(key.size());
        quint64 hash = FSeed ^ (left * 0x9E3779B97F4A7C15ULL);
        for (; left > 8; at += 8, left -= 8)
            hash = Mix(hash ^ Load<quint64>(at));
        return size_t(Mix(hash ^ Tail(at, left)));
    }

    // Whether size bytes at a and at b are alike: memcmp's answer for the
    // short keys tokens are, without its call.
    static bool SameBytes(const char* a, const char* b, size_t size)
    {
        if (size >= 8) {
            for (size_t at = 0; at + 8 < size; at += 8)
                if (Load<quint64>(a + at) != Load<quint64>(b + at))
                    return false;
            return Load<quint64>(a + size - 8) == Load<quint64>(b + size - 8);
        }
        return Tail(a, size) == Tail(b, size);
    }

    int Size() const { return FLive; }
    bool IsEmpty() const { return FLive == 0; }
    void Reserve(qsizetype count, qsizetype bytes);
    // Empties the table, keeping room for as many tokens as it held.
    void Clear();

    class TReader;
    // Inline, as the reader's: a message's every token is looked up in both databases.
    const TEntry* Find(QByteArrayView key, size_t hash) const;
    TEntry* Find(QByteArrayView key, size_t hash)
    {
        return const_cast<TEntry*>(static_cast<const TBayesTable*>(this)->Find(key, hash));
    }
    // Adds a key that is not in the table yet; the entries found before may move.
    TEntry& Insert(QByteArrayView key, QByteArrayView spelling, size_t hash, float count);
    // Adds count to the key's entry, made with this spelling when missing, in
    // one probe; the entries found before may move. Inline: it runs for every
    // token of a message and every line of a database.
    TEntry& Add(QByteArrayView key, QByteArrayView spelling, size_t hash, float count)
    {
        MakeRoomForOne();
        size_t i = hash & Mask();
        for (; FSlots[i].Record != kFree; i = (i + 1) & Mask())
            if (Holds(FStore.Data(), FSlots[i], key, hash)) {
                TEntry& entry = const_cast<TEntry&>(Head(FSlots[i].Record));
                entry.Count += count;
                return entry;
            }
        return Append(i, key, spelling, hash, count);
    }
    void Erase(const TEntry& entry);

    static QByteArrayView Key(const TEntry& entry)
    {
        return {reinterpret_cast<const char*>(&entry + 1), entry.Length};
    }
    static QByteArrayView Spelling(const TEntry& entry)
    {
        return {reinterpret_cast<const char*>(&entry + 1) + (entry.OwnSpelling ? entry.Length : 0), entry.Length};
    }

    // Calls visit for every entry in the table, in no order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (size_t at = 0; at < Units(); at += RecordUnits(Head(at)))
            if (Head(at).Count != 0)
                visit(Head(at));
    }

private:
    static const quint64 FSeed;
    // A full avalanche: every input bit moves every output bit.
    static quint64 Mix(quint64 x)
    {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }
    template <typename T>
    static quint64 Load(const char* at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    // The last 0 to 8 bytes, each of them in the result, no byte read past them.
    static quint64 Tail(const char* at, size_t size)
    {
        if (size >= 4)
            return Load<quint32>(at) << 32 | Load<quint32>(at + size - 4);
        if (size == 0)
            return 0;
        return quint64(uchar(at[0])) << 16 | quint64(uchar(at[size / 2])) << 8 | uchar(at[size - 1]);
    }

    static constexpr size_t kUnit = 8; // records start at multiples of it
    static constexpr quint32 kFree = 0xFFFFFFFF;
    struct TSlot {
        quint32 Record = kFree; // in units of the store
        quint32 Tag = 0;        // the hash's low bits
    };

    static size_t RecordUnits(const TEntry& entry)
    {
        const size_t bytes = sizeof(TEntry) + size_t(entry.Length) * (entry.OwnSpelling ? 2 : 1);
        return (bytes + kUnit - 1) / kUnit;
    }
    static const TEntry& Head(const std::byte* store, size_t at)
    {
        return *reinterpret_cast<const TEntry*>(store + at * kUnit);
    }
    static bool Holds(const std::byte* store, const TSlot& slot, QByteArrayView key, size_t hash)
    {
        // The tag is the record's hash: a record that matches it needs only
        // its key compared.
        if (slot.Tag != quint32(hash))
            return false;
        const TEntry& entry = Head(store, slot.Record);
        return entry.Length == key.size() &&
               SameBytes(reinterpret_cast<const char*>(&entry + 1), key.data(), size_t(key.size()));
    }

    // Grows the slots when one more record would fill them past half.
    void MakeRoomForOne()
    {
        if ((FRecords + 1) * 2 > qsizetype(FSlots.size()))
            Rebuild(FLive + 1);
    }
    // Writes the record at the store's end and names it in the free slot i.
    // Inline: a message's every new token is one.
    TEntry& Append(size_t i, QByteArrayView key, QByteArrayView spelling, size_t hash, float count)
    {
        // A tokenizer's run is its own spelling: the same bytes need no comparing.
        // Folding keeps the length, so only the bytes are compared.
        const bool ownSpelling =
            spelling.data() != key.data() && !SameBytes(spelling.data(), key.data(), size_t(key.size()));
        const TEntry head{quint32(hash), qint32(key.size()), ownSpelling, count};
        const size_t at = Units();
        auto* entry = new (FStore.Extend(RecordUnits(head) * kUnit)) TEntry(head);
        auto* bytes = reinterpret_cast<char*>(entry + 1);
        CopyKeyBytes(bytes, key.data(), size_t(key.size()));
        if (ownSpelling)
            CopyKeyBytes(bytes + key.size(), spelling.data(), size_t(spelling.size()));
        FSlots[i] = {quint32(at), quint32(hash)};
        ++FRecords;
        ++FLive;
        return *entry;
    }
    // memcpy's work for the short keys tokens are, without its call: whole
    // words, the last one overlapping the one before.
    static void CopyKeyBytes(char* to, const char* from, size_t size)
    {
        if (size >= 8) {
            for (size_t at = 0; at + 8 < size; at += 8)
                std::memcpy(to + at, from + at, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size > 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }
    const TEntry& Head(size_t at) const { return Head(FStore.Data(), at); }
    size_t Units() const { return FStore.Size() / kUnit; }
    size_t Mask() const { return FSlots.size() - 1; }
    // Rebuilds the slots for at least count entries, dropping erased ones.
    void Rebuild(qsizetype count);
    void Place(quint32 at);

    // Room for the records, grown ahead of them and never zeroed: a record
    // is written whole. A word database's table is made at once as its file
    // loads, so large room comes in huge pages.
    class TStore {
    public:
        std::byte* Data() const { return FData.get(); }
        // Bytes the records take.
        size_t Size() const { return FSize; }
        // Room for bytes in all, the records kept.
        void Reserve(size_t bytes);
        // The next bytes at the end, taken by a record.
        std::byte* Extend(size_t bytes)
        {
            if (FSize + bytes > FRoom)
                Reserve(std::max(FSize + bytes, FRoom * 2));
            std::byte* end = FData.get() + FSize;
            FSize += bytes;
            return end;
        }
        void Clear() { FSize = 0; }

    private:
        struct TFree {
            void operator()(std::byte* data) const { std::free(data); }
        };
        std::unique_ptr<std::byte[], TFree> FData;
        size_t FSize = 0;
        size_t FRoom = 0;
    };

    std::vector<TSlot, TLargeBlockAllocator<TSlot>> FSlots;
    TStore FStore; // erased records stay until the next rebuild
    qsizetype FRecords = 0;    // erased ones counted
    int FLive = 0;
};

// A table's slots and records as they stand, for a run of lookups with no
// change in between (a message's score): a lookup reads where they are from
// the reader, which its caller keeps in registers, where the table's own
// would be read again after every store the caller makes.
class TBayesTable::TReader {
public:
    explicit TReader(const TBayesTable& table)
        : FSlots(table.FSlots.empty() ? &kNoSlot : table.FSlots.data()),
          FMask(table.FSlots.empty() ? 0 : table.FSlots.size() - 1), FStore(table.FStore.Data())
    {
    }

    const TEntry* Find(QByteArrayView key, size_t hash) const
    {
        for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
            const TSlot& slot = FSlots[i];
            if (slot.Record == kFree)
                return nullptr;
            if (Holds(FStore, slot, key, hash))
                return &Head(FStore, slot.Record);
        }
    }
    // Starts loading the slot a lookup by hash reads first. Always inline: a
    // call that only prefetches has no effect the compiler keeps, so GCC
    // drops the whole call before it would inline it.
    [[gnu::always_inline]] void Prefetch(size_t hash) const { __builtin_prefetch(&FSlots[hash & FMask]); }
    // Starts loading the record that slot names, once the slot is at hand;
    // always inline, as Prefetch. A free slot asks for the store's start
    // instead: whether a token is stored is a coin toss that a branch would
    // often guess wrong.
    [[gnu::always_inline]] void PrefetchRecord(size_t hash) const
    {
        const quint32 record = FSlots[hash & FMask].Record;
        const size_t keep = 0 - size_t(record != kFree); // all ones or none
        __builtin_prefetch(FStore + (size_t(record) & keep) * kUnit);
    }

private:
    static constexpr TSlot kNoSlot{}; // a table without slots: every lookup ends at once

    const TSlot* FSlots;
    size_t FMask;
    const std::byte* FStore;
};

inline const TBayesTable::TEntry* TBayesTable::Find(QByteArrayView key, size_t hash) const
{
    return TReader(*this).Find(key, hash);
}
