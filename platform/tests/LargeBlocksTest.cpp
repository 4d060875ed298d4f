#include "platform/CLargeBlocks.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// Called through volatile pointers, so the compiler keeps every block.
void* (*volatile Allocate)(size_t) = std::malloc;
void (*volatile Release)(void*) = std::free;

size_t MappedBytes()
{
    return mallinfo2().hblkhd;
}

} // namespace

// Freeing a large block is what makes the library move its limit: blocks of
// any size from the limit up still get pages of their own afterwards, and
// those pages go back to the system when the block is freed.
TEST(LargeBlocks, StayMappedAfterALargerBlockWasFreed)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator serves every block, not the C library's";
#endif
    KeepLargeBlocksMapped();
    for (const size_t size : {size_t(LargeBlockSize), size_t(1) << 20, size_t(3) << 20}) {
        SCOPED_TRACE(size);
        void* larger = Allocate(8 << 20);
        std::memset(larger, 1, 8 << 20);
        Release(larger);
        const size_t before = MappedBytes();
        void* block = Allocate(size);
        std::memset(block, 1, size);
        EXPECT_GE(MappedBytes(), before + size);
        Release(block);
        EXPECT_EQ(MappedBytes(), before);
    }
}
#endif
