#include "platform/CLargeBlocks.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepLargeBlocksMapped()
{
#if defined(__GLIBC__)
    // A fixed limit also stops the library from moving it.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LargeBlockSize));
#endif
}

namespace {

// A block of size bytes from the start of a huge page, its first advised
// bytes in huge pages.
void* AlignedToHugePages(size_t size, size_t advised)
{
    void* block = std::aligned_alloc(HugePageSize, WholeHugePages(size));
    if (block && advised)
        madvise(block, advised, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* AllocateInHugePages(size_t size)
{
    if (size < HugePageSize)
        return std::malloc(size);
    return AlignedToHugePages(size, size / HugePageSize * HugePageSize);
}

void* AllocateInWholeHugePages(size_t size)
{
    if (size < WholeHugePagesFrom)
        return std::malloc(size);
    return AlignedToHugePages(size, WholeHugePages(size));
}

void AdviseHugePages(void* data, size_t size)
{
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = WholeHugePages(start);
    const uintptr_t end = (start + size) / HugePageSize * HugePageSize;
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void FillLargeBlock(void* data, size_t size)
{
    if (size < size_t(LargeBlockSize))
        return;
    AdviseHugePages(data, size);
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = start / page * page;
    madvise(reinterpret_cast<void*>(from), start + size - from, MADV_POPULATE_WRITE);
}
