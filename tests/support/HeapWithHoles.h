// A heap left with holes it cannot give back from its end: 32 MB of small
// blocks, every 256th kept, the others freed. The tests of giving freed pages
// back to the system fill it, free it and read the resident memory between.
#pragma once
#include "platform/CLargeBlocks.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

class THeapWithHoles {
public:
    static constexpr size_t kBlock = 4096, kCount = 8192, kKeepEvery = 256;

    // Fills every block; returns how much resident anonymous memory grew (KB).
    long Fill()
    {
#if defined(__GLIBC__)
        // Free pages still resident (earlier tests' or a last round's not all
        // given back yet) would serve the blocks without growing: the fill
        // starts from none, so it grows by its own size.
        malloc_trim(0);
#endif
        const long before = ResidentAnonymousKb();
        for (void*& block : Blocks) {
            block = Allocate(kBlock);
            std::memset(block, 1, kBlock);
        }
        Filled = ResidentAnonymousKb();
        return Filled - before;
    }
    void FreeAllButTheKept()
    {
        for (size_t i = 0; i < kCount; ++i)
            if (!Kept(i))
                Release(Blocks[i]);
    }
    void FreeTheKept()
    {
        for (size_t i = kKeepEvery - 1; i < kCount; i += kKeepEvery)
            Release(Blocks[i]);
    }
    // Resident anonymous memory (KB) right after the last Fill.
    long Filled = 0;

private:
    static bool Kept(size_t i) { return i % kKeepEvery == kKeepEvery - 1; }
    // Called through volatile pointers, so the compiler keeps every block.
    static inline void* (*volatile Allocate)(size_t) = std::malloc;
    static inline void (*volatile Release)(void*) = std::free;
    std::vector<void*> Blocks = std::vector<void*>(kCount);
};
