#include "platform/CLargeBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

bool ReturnFreedMemory(size_t atLeast)
{
#if defined(__GLIBC__) && defined(__linux__)
    // Weighed by what is resident, not by the free bytes the heaps count:
    // blocks freed into pages already given back, and taken again between
    // two looks, leave that count as it was while their pages came back.
    static long residentAfterLast = 0;
    const long resident = ResidentAnonymousKb();
    if (resident >= 0 && resident < residentAfterLast + long(atLeast / 1024)) {
        residentAfterLast = std::min(residentAfterLast, resident);
        return false;
    }
    malloc_trim(0);
    residentAfterLast = ResidentAnonymousKb();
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
