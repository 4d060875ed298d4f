// How the C library places large blocks in a long-running process.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

// Blocks of LargeBlockSize bytes or more get pages of their own, returned to
// the system when freed. By default the C library raises that limit to the
// size of every large block freed, so the window system's frame copies of a
// few megabytes, made and freed at every paint, move into the shared heap,
// where the holes they leave stay resident and the heap grows for as long
// as the program runs. Call once, before the first window.
void KeepLargeBlocksMapped();

inline constexpr long LargeBlockSize = 256 * 1024;

// Pages of freed blocks that lie between live ones stay resident: the C
// library gives back only the free end of each heap, and a program whose
// threads free in many heaps grows with every window opened and closed,
// though what it holds does not. Gives the whole free pages inside every
// heap back to the system when the process's resident anonymous memory
// beside the blocks in use grew by at least atLeast bytes since the last
// time; answers whether it did. From one thread.
bool ReturnFreedMemory(size_t atLeast);
// Kilobytes of the process's anonymous memory held in RAM; -1 when unknown.
long ResidentAnonymousKb();

inline constexpr size_t HugePageSize = size_t(2) << 20;
// size (a byte count or an address) rounded up to a huge page's boundary.
inline constexpr size_t WholeHugePages(size_t size) { return (size + HugePageSize - 1) / HugePageSize * HugePageSize; }

// Fresh memory fills in one fault per 4 KB page, which a large load pays
// thousands of times over; in huge pages it is one fault per 2 MB.
// A block of size bytes (freed with std::free) whose whole huge pages are
// filled so where the system has them; the part past the last whole huge
// page keeps small pages, so no memory is taken that is not asked for.
// Smaller blocks are plain malloc blocks. Null when out of memory.
void* AllocateInHugePages(size_t size);
// From this size on, a block's small pages would cost more to fill than the
// huge pages that hold it whole.
inline constexpr size_t WholeHugePagesFrom = HugePageSize / 4;
// The same for a block that is filled as soon as it is made: from
// WholeHugePagesFrom bytes on it lies in whole huge pages, its last one too,
// so a block of 1 MB takes a huge page of memory instead of 256 faults.
void* AllocateInWholeHugePages(size_t size);
// For a large block made elsewhere, before it is first written: the huge
// pages that lie wholly inside it, filled as they are first written.
void AdviseHugePages(void* data, size_t size);
// The same, and all its pages filled in one call instead of a fault each.
void FillLargeBlock(void* data, size_t size);

// Room for count elements of a vector or list about to be filled at once, its
// pages filled in one call instead of a fault each when it is large.
template <typename Container>
void ReserveFilled(Container& items, size_t count)
{
    items.reserve(decltype(items.capacity())(count));
    FillLargeBlock(items.data(), size_t(items.capacity()) * sizeof(typename Container::value_type));
}

// For a container that grows large at once, as a table a loaded file fills
// does: its large blocks in whole huge pages, filled in one call.
template <typename T>
struct TLargeBlockAllocator {
    using value_type = T;

    TLargeBlockAllocator() = default;
    template <typename U>
    TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        void* block = AllocateInWholeHugePages(bytes);
        if (!block)
            throw std::bad_alloc();
        FillLargeBlock(block, bytes);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { std::free(block); }

    friend bool operator==(const TLargeBlockAllocator&, const TLargeBlockAllocator&) { return true; }
};
