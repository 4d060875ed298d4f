#include "mail/model/CIndexItemBlock.h"

#include "mail/model/CIndexItem.h"

#include <new>

TIndexItemBlock* TIndexItemBlock::Create(qsizetype count)
{
    return new TIndexItemBlock(count);
}

TIndexItemBlock::TIndexItemBlock(qsizetype count)
    : FSlots(static_cast<TIndexItem*>(::operator new(sizeof(TIndexItem) * size_t(count))))
{
}

TIndexItemBlock::~TIndexItemBlock()
{
    ::operator delete(FSlots);
}

TIndexItem* TIndexItemBlock::Make(qsizetype i)
{
    auto* item = new (FSlots + i) TIndexItem;
    item->FBlock = this;
    FHolds.fetch_add(1, std::memory_order_relaxed);
    return item;
}

void TIndexItemBlock::Release()
{
    if (FHolds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
