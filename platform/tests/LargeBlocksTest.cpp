#include "platform/CLargeBlocks.h"
#include "tests/support/HeapWithHoles.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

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
        // A heap whose top is free and large serves even a large block from
        // there; the blocks freed by earlier tests must not decide the case.
        malloc_trim(0);
        const size_t before = MappedBytes();
        void* block = Allocate(size);
        std::memset(block, 1, size);
        EXPECT_GE(MappedBytes(), before + size);
        Release(block);
        EXPECT_EQ(MappedBytes(), before);
    }
}

// 32 MB of small blocks, every 256th kept: the heap cannot shrink past the
// kept ones, so the pages of the others stay resident until they are given
// back, and then they go; with nothing grown since, nothing is done. Run
// again, the blocks take the pages given back and free them again.
TEST(LargeBlocks, FreedPagesBetweenLiveBlocksGoBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator serves every block, not the C library's";
#endif
    THeapWithHoles heap;
    ReturnFreedMemory(0);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const long grown = heap.Fill();
        const long filled = heap.Filled;
        ASSERT_GT(grown, 24 * 1024);
        heap.FreeAllButTheKept();
        EXPECT_GT(ResidentAnonymousKb(), filled - grown / 4) << "the freed pages went back by themselves";
        EXPECT_TRUE(ReturnFreedMemory(16 << 20));
        EXPECT_LT(ResidentAnonymousKb(), filled - grown * 3 / 4);
        EXPECT_FALSE(ReturnFreedMemory(16 << 20));
        heap.FreeTheKept();
    }
}

// A look while the blocks are in use finds resident memory grown and nothing
// of it free; freed afterwards, as a closed window's blocks are, they grow
// resident memory no further, and their pages must still go back.
TEST(LargeBlocks, PagesFreedAfterALookThatSawThemInUseGoBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator serves every block, not the C library's";
#endif
    THeapWithHoles heap;
    const long grown = heap.Fill();
    const long filled = heap.Filled;
    ASSERT_GT(grown, 24 * 1024);
    ReturnFreedMemory(16 << 20);
    heap.FreeAllButTheKept();
    EXPECT_TRUE(ReturnFreedMemory(16 << 20));
    EXPECT_LT(ResidentAnonymousKb(), filled - grown * 3 / 4);
    heap.FreeTheKept();
}
#endif

#if defined(__linux__)
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The flags the system keeps for the mapping that holds address.
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace

// A block from the size on where it lies in whole huge pages starts on one
// and has its last byte advised too, so no small page is left at its end;
// a smaller block is a plain one. Every byte asked for is there and keeps
// what was written before it is filled.
TEST(LargeBlocks, ABlockInWholeHugePagesHoldsItsEndToo)
{
    for (const size_t size : {size_t(100), WholeHugePagesFrom - 1, WholeHugePagesFrom, size_t(1) << 20,
                              HugePageSize, HugePageSize + 1, 3 * HugePageSize + 12345}) {
        SCOPED_TRACE(size);
        auto* block = static_cast<unsigned char*>(AllocateInWholeHugePages(size));
        ASSERT_NE(block, nullptr);
        const bool whole = size >= WholeHugePagesFrom;
        if (whole) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % HugePageSize, 0u);
            EXPECT_NE(MappingFlags(block + size - 1).find(" hg"), std::string::npos);
        }
        const auto mark = [](size_t i) { return static_cast<unsigned char>((i / 4096 + 1) ^ (i % 4096)); };
        for (size_t i = 0; i < size; i += 4096)
            block[i] = mark(i);
        block[size - 1] = mark(size - 1);
        FillLargeBlock(block, size);
        for (size_t i = 0; i < size; i += 4096)
            ASSERT_EQ(block[i], mark(i)) << i;
        EXPECT_EQ(block[size - 1], mark(size - 1));
        std::free(block);
    }
}
#endif
