// Objects of one size side by side in blocks of a huge page, instead of a
// heap block each: thousands of them, made at once as a loaded file makes
// them, fill in a few faults instead of one per 4 KB page.
#pragma once
#include <cstddef>
#include <mutex>

class TSlotPool {
public:
    explicit TSlotPool(size_t slotSize);
    TSlotPool(const TSlotPool&) = delete;
    TSlotPool& operator=(const TSlotPool&) = delete;

    // A slot of the pool's size; throws std::bad_alloc when out of memory.
    void* Take();
    // Gives back a slot Take gave; a block goes back to the system with its
    // last slot.
    void Give(void* slot);

private:
    struct TBlock;
    TBlock* NewBlock();
    void Link(TBlock* block);
    void Unlink(TBlock* block);

    const size_t FSlotSize;
    const size_t FCapacity;
    std::mutex FLock;
    TBlock* FPartial = nullptr; // blocks with a free slot
};

// The one pool of objects of T's size, never destroyed: objects freed at exit
// still give their slots back.
template <class T> TSlotPool& SlotPoolOf()
{
    static TSlotPool* pool = new TSlotPool(sizeof(T));
    return *pool;
}
