#include "platform/CLargeBlocks.h"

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
