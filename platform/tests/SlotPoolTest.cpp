#include "platform/CLargeBlocks.h"
#include "platform/CSlotPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr size_t kSlotSize = 1000;

void Stamp(void* slot, int value) { std::memset(slot, value & 0xff, kSlotSize); }

bool HasStamp(const void* slot, int value)
{
    const auto* bytes = static_cast<const unsigned char*>(slot);
    for (size_t i = 0; i < kSlotSize; ++i)
        if (bytes[i] != (value & 0xff))
            return false;
    return true;
}

} // namespace

// Slots over several blocks never overlap, also when given-back slots are
// taken again between held ones.
TEST(SlotPool, SlotsOverSeveralBlocksNeverOverlapAndAreTakenAgain)
{
    KeepLargeBlocksMapped(); // as the program runs; freed blocks move no limit
    TSlotPool pool(kSlotSize);
    std::vector<void*> slots;
    for (int i = 0; i < 6000; ++i) {
        slots.push_back(pool.Take());
        Stamp(slots.back(), i);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (size_t i = 0; i < slots.size(); i += 2)
        pool.Give(slots[i]);
    for (size_t i = 0; i < slots.size(); i += 2) {
        slots[i] = pool.Take();
        Stamp(slots[i], int(i) + 7);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        ASSERT_TRUE(HasStamp(slots[i], i % 2 ? int(i) : int(i) + 7)) << "slot " << i;
    for (void* slot : slots)
        pool.Give(slot);
}

#if defined(__GLIBC__)
TEST(SlotPool, BlocksGoBackWithTheirLastSlot)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator serves every block, not the C library's";
#endif
    KeepLargeBlocksMapped(); // blocks get pages of their own, whatever was freed before
    TSlotPool pool(kSlotSize);
    const size_t before = mallinfo2().hblkhd;
    std::vector<void*> slots;
    for (int i = 0; i < 6000; ++i)
        slots.push_back(pool.Take());
    EXPECT_GE(mallinfo2().hblkhd, before + 2 * HugePageSize);
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        pool.Give(*it);
    EXPECT_EQ(mallinfo2().hblkhd, before);
}
#endif

// Filling a block ahead keeps what it already holds.
TEST(LargeBlocks, FillingABlockAheadKeepsItsContent)
{
    const size_t size = 5 * HugePageSize + 12345;
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < size; i += 4096)
        block[i] = static_cast<unsigned char>(i / 4096 + 1);
    block[size - 1] = 0x5a;
    FillLargeBlock(block, size);
    for (size_t i = 0; i < size; i += 4096)
        ASSERT_EQ(block[i], static_cast<unsigned char>(i / 4096 + 1)) << i;
    EXPECT_EQ(block[size - 1], 0x5a);
    std::free(block);
}

// Room reserved and filled at once keeps the elements already held, whether
// the vector is small or large enough for its pages to be filled.
TEST(LargeBlocks, RoomReservedAndFilledKeepsTheElements)
{
    KeepLargeBlocksMapped(); // freed blocks leave no room in the heap that later tests see
    for (const size_t count : {size_t(10), size_t(LargeBlockSize), 3 * HugePageSize / sizeof(std::uint64_t)}) {
        std::vector<std::uint64_t> items{7, 8, 9};
        ReserveFilled(items, count);
        EXPECT_GE(items.capacity(), count);
        EXPECT_EQ(items, (std::vector<std::uint64_t>{7, 8, 9})) << count;
        items.resize(count, 5);
        EXPECT_EQ(items.back(), 5u) << count;
    }
}

// A container in large blocks keeps its items as it grows through the sizes
// that move it from the heap into filled huge pages, and when it is copied.
TEST(LargeBlocks, AContainerInLargeBlocksKeepsItsItemsAsItGrows)
{
    KeepLargeBlocksMapped(); // freed blocks leave no room in the heap that later tests see
    std::vector<std::uint64_t, TLargeBlockAllocator<std::uint64_t>> items;
    const size_t count = 3 * HugePageSize / sizeof(quint64) + 17;
    for (size_t i = 0; i < count; ++i)
        items.push_back(i * 2654435761u);
    const auto copy = items;
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(copy[i], i * 2654435761u) << i;
    items.assign(10, 1);
    EXPECT_EQ(items.size(), 10u);
}
