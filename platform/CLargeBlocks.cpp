#include "platform/CLargeBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

long ResidentAnonymousKb()
{
#if defined(__linux__)
    FILE* status = std::fopen("/proc/self/status", "re");
    long kb = -1;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "RssAnon: %ld", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb;
#else
    return -1;
#endif
}

#if defined(__GLIBC__) && defined(__linux__)
namespace {

// Resident anonymous memory that no block in use holds (KB): the free pages
// the heaps keep resident, besides stacks and other mappings, which stay
// about the same. Freeing a block grows it; taking one from a free page
// shrinks it. Empty when unknown.
std::optional<long> ResidentNotInUseKb()
{
    const long resident = ResidentAnonymousKb();
    if (resident < 0)
        return std::nullopt;
    const struct mallinfo2 heaps = mallinfo2();
    return resident - long((heaps.uordblks + heaps.hblkhd) / 1024);
}

} // namespace
#endif

bool ReturnFreedMemory(size_t atLeast)
{
#if defined(__GLIBC__) && defined(__linux__)
    // Weighed by what is resident beside the blocks in use, not by resident
    // memory alone nor by the free bytes the heaps count. Blocks taken while
    // a window is open grow resident memory, and a look then gives back
    // nothing of theirs; freed as it closes, they grow it no more. Blocks
    // freed into pages already given back, then taken again between two
    // looks, leave the free bytes as they were while their pages came back.
    static long notInUseAfterLast = 0;
    const std::optional<long> notInUse = ResidentNotInUseKb();
    if (notInUse && *notInUse < notInUseAfterLast + long(atLeast / 1024)) {
        notInUseAfterLast = std::min(notInUseAfterLast, *notInUse);
        return false;
    }
    malloc_trim(0);
    notInUseAfterLast = ResidentNotInUseKb().value_or(0);
    return true;
#else
    (void)atLeast;
    return false;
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
