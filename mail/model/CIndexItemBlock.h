// Entries made side by side in one allocation, as a loaded index makes them,
// instead of one allocation each. An entry is still deleted on its own; the
// block goes with the last of its entries and its maker's hold.
#pragma once
#include <QtGlobal>

#include <atomic>

class TIndexItem;

class TIndexItemBlock {
public:
    // Room for count entries, held by the caller until it calls Release.
    static TIndexItemBlock* Create(qsizetype count);
    TIndexItemBlock(const TIndexItemBlock&) = delete;
    TIndexItemBlock& operator=(const TIndexItemBlock&) = delete;

    // A new entry in slot i; each slot is used once, from any thread.
    TIndexItem* Make(qsizetype i);
    // Slots [first, end) of the next few not yet claimed, held for the
    // caller until it calls Release; false when none is left. Any thread.
    bool Claim(qsizetype wanted, qsizetype& first, qsizetype& end);
    void Release();

private:
    explicit TIndexItemBlock(qsizetype count);
    ~TIndexItemBlock();

    std::atomic<qsizetype> FHolds = 1;
    std::atomic<qsizetype> FClaimed = 0;
    qsizetype FCount;
    TIndexItem* FSlots;
};

// Entries made side by side in blocks, each twice the one before, for a maker
// that learns how many it makes only at the end; the first block holds as many
// as the maker expects, when it knows. Makers on several threads may take
// their entries from one shared block first, a few slots at a time: the
// entries of a whole index then lie in one block of huge pages.
class TIndexItemMaker {
public:
    TIndexItemMaker() = default;
    explicit TIndexItemMaker(qsizetype expected) : FExpected(expected) {}
    explicit TIndexItemMaker(TIndexItemBlock* shared) : FShared(shared) {}
    TIndexItemMaker(const TIndexItemMaker&) = delete;
    TIndexItemMaker& operator=(const TIndexItemMaker&) = delete;
    ~TIndexItemMaker();

    TIndexItem* Make();

private:
    void NextSlots();

    TIndexItemBlock* FShared = nullptr;
    TIndexItemBlock* FBlock = nullptr;
    qsizetype FExpected = 0;
    qsizetype FSize = 0;
    qsizetype FUsed = 0;
    qsizetype FEnd = 0;
};
