/*
 * Hands out fixed-size slots cut from huge-page blocks and takes them back. Take uses the first
 * block in the FPartial list or makes one; Give finds the block from the slot's address. A block
 * stays in that list just while it has a free slot, and one lock held in Take and Give guards the
 * list and the block counters. The address-checker build uses plain operator new and delete
 * instead.
 */
#include "platform/CSlotPool.h"

#include "platform/CLargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

struct TSlotPool::TBlock {
    TBlock* Prev = nullptr;
    TBlock* Next = nullptr;
    void* Free = nullptr; // slots given back, each holding the next
    size_t Used = 0;
    size_t Made = 0; // slots handed out at least once, from the front
};

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

// With an alignment of 16, 1000 becomes 1008.
constexpr size_t RoundUp(size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

} // namespace

TSlotPool::TSlotPool(size_t slotSize)
    : FSlotSize(RoundUp(slotSize)), FCapacity((HugePageSize - RoundUp(sizeof(TBlock))) / FSlotSize)
{
}

TSlotPool::TBlock* TSlotPool::NewBlock()
{
    // Whole huge pages, aligned: a slot finds its block by its address.
    void* memory = AllocateInHugePages(HugePageSize);
    if (!memory)
        throw std::bad_alloc();
    auto* block = new (memory) TBlock;
    Link(block);
    return block;
}

void TSlotPool::Link(TBlock* block)
{
    block->Prev = nullptr;
    block->Next = FPartial;
    if (FPartial)
        FPartial->Prev = block;
    FPartial = block;
}

void TSlotPool::Unlink(TBlock* block)
{
    (block->Prev ? block->Prev->Next : FPartial) = block->Next;
    if (block->Next)
        block->Next->Prev = block->Prev;
}

#if defined(__SANITIZE_ADDRESS__)
// The address checker sees each object as a heap block of its own.
void* TSlotPool::Take() { return ::operator new(FSlotSize); }
void TSlotPool::Give(void* slot) { ::operator delete(slot); }
#else
void* TSlotPool::Take()
{
    const std::lock_guard lock(FLock);
    TBlock* block = FPartial ? FPartial : NewBlock();
    void* slot = block->Free;
    if (slot)
        block->Free = *static_cast<void**>(slot);
    else
        slot = reinterpret_cast<char*>(block) + RoundUp(sizeof(TBlock)) + block->Made++ * FSlotSize;
    // A full block leaves the list, so the head always has a slot to give.
    if (++block->Used == FCapacity)
        Unlink(block);
    return slot;
}

void TSlotPool::Give(void* slot)
{
    if (!slot)
        return;
    const std::lock_guard lock(FLock);
    // Rounds down to a multiple of HugePageSize, where the block header sits.
    auto* block = reinterpret_cast<TBlock*>(reinterpret_cast<uintptr_t>(slot) / HugePageSize * HugePageSize);
    const bool wasFull = block->Used == FCapacity;
    *static_cast<void**>(slot) = block->Free;
    block->Free = slot;
    --block->Used;
    if (block->Used == 0) {
        // A block that was full is in no list, as when it holds a single slot.
        if (!wasFull)
            Unlink(block);
        std::free(block);
    } else if (wasFull) {
        Link(block);
    }
}
#endif
