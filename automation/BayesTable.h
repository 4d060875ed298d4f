// The token table behind a message's tokens and a word database: folded keys
// and their first spellings kept in one byte store, found through slots probed
// in a line. A token costs no allocation of its own, a lookup reads one slot
// run and one key, and a message's table is refilled without freeing its room.
//
// Every table hashes with the same seed, so the hash worked out once for a
// message's token finds it in both databases.
#pragma once
#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

class TBayesTable {
public:
    struct TEntry {
        size_t Hash;
        qsizetype KeyAt;      // in the byte store
        qsizetype SpellingAt; // KeyAt when the spelling is the key
        qsizetype Length;     // of both: folding keeps the length
        float Count;          // 0 once erased
    };

    static size_t Hash(QByteArrayView key);

    int Size() const { return FLive; }
    bool IsEmpty() const { return FLive == 0; }
    void Reserve(qsizetype count);
    // Empties the table, keeping room for as many tokens as it held.
    void Clear();

    const TEntry* Find(QByteArrayView key, size_t hash) const;
    TEntry* Find(QByteArrayView key, size_t hash)
    {
        return const_cast<TEntry*>(static_cast<const TBayesTable*>(this)->Find(key, hash));
    }
    // Adds a key that is not in the table yet.
    TEntry& Insert(QByteArrayView key, QByteArrayView spelling, size_t hash, float count);
    void Erase(const TEntry& entry);

    QByteArrayView Key(const TEntry& entry) const { return {FBytes.data() + entry.KeyAt, entry.Length}; }
    QByteArrayView Spelling(const TEntry& entry) const { return {FBytes.data() + entry.SpellingAt, entry.Length}; }

    // Calls visit for every entry in the table, in no order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (const TEntry& entry : FEntries)
            if (entry.Count != 0)
                visit(entry);
    }

private:
    static constexpr quint32 kFree = 0xFFFFFFFF;
    struct TSlot {
        quint32 Entry = kFree;
        quint32 Tag = 0; // the hash's low bits
    };

    size_t Mask() const { return FSlots.size() - 1; }
    qsizetype Store(QByteArrayView bytes);
    // Rebuilds the slots for at least count entries, dropping erased ones.
    void Rebuild(qsizetype count);
    void Place(quint32 index);

    std::vector<TSlot> FSlots;
    std::vector<TEntry> FEntries; // erased ones stay until the next rebuild
    std::vector<char> FBytes;
    int FLive = 0;
};
