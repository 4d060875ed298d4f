#include "mail/model/CIndexItemBlock.h"

#include "mail/model/CIndexItem.h"
#include "platform/CLargeBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>

TIndexItemBlock* TIndexItemBlock::Create(qsizetype count)
{
    return new TIndexItemBlock(count);
}

namespace {

// A block of a huge page or more fills in one fault per 2 MB.
void* AllocateSlots(qsizetype count)
{
    return AllocateInHugePages(sizeof(TIndexItem) * size_t(std::max<qsizetype>(count, 1)));
}

} // namespace

TIndexItemBlock::TIndexItemBlock(qsizetype count)
    : FCount(count), FSlots(static_cast<TIndexItem*>(AllocateSlots(count)))
{
    if (!FSlots)
        throw std::bad_alloc();
}

TIndexItemBlock::~TIndexItemBlock()
{
    std::free(FSlots);
}

TIndexItem* TIndexItemBlock::Make(qsizetype i)
{
    auto* item = ::new (FSlots + i) TIndexItem;
    item->FBlock = this;
    FHolds.fetch_add(1, std::memory_order_relaxed);
    return item;
}

bool TIndexItemBlock::Claim(qsizetype wanted, qsizetype& first, qsizetype& end)
{
    first = FClaimed.fetch_add(wanted, std::memory_order_relaxed);
    if (first >= FCount)
        return false;
    end = std::min(first + wanted, FCount);
    FHolds.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void TIndexItemBlock::Release()
{
    if (FHolds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

namespace {

constexpr qsizetype kFirstMadeBlock = 1024;
// Slots taken from a shared block at a time: the last few a maker leaves
// unused are little, and claims are rare.
constexpr qsizetype kClaimedSlots = 64;

} // namespace

TIndexItemMaker::~TIndexItemMaker()
{
    if (FBlock)
        FBlock->Release();
}

TIndexItem* TIndexItemMaker::Make()
{
    if (!FBlock || FUsed == FEnd)
        NextSlots();
    return FBlock->Make(FUsed++);
}

void TIndexItemMaker::NextSlots()
{
    if (FBlock)
        FBlock->Release();
    FBlock = nullptr;
    if (FShared && FShared->Claim(kClaimedSlots, FUsed, FEnd)) {
        FBlock = FShared;
        return;
    }
    // The shared block is full: blocks of this maker's own.
    FShared = nullptr;
    FSize = FSize ? FSize * 2 : FExpected > 0 ? FExpected : kFirstMadeBlock;
    FBlock = TIndexItemBlock::Create(FSize);
    FUsed = 0;
    FEnd = FSize;
}
