#include "platform/CLargeBlocks.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/FormsTestSupport.h"

#include <gtest/gtest.h>
#include <QObject>

#if defined(__GLIBC__)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using FormsTest::WaitFor;

namespace {

// Called through volatile pointers, so the compiler keeps every block.
void* (*volatile Allocate)(size_t) = std::malloc;
void (*volatile Release)(void*) = std::free;
} // namespace

// The windowed program gives back, by itself while it runs, the pages of
// 32 MB of small blocks freed between kept ones (every 256th), which the
// heap cannot give back from its end: a long run would otherwise keep every
// such hole.
TEST(WindowKit, FreedMemoryGoesBackWhileTheProgramRuns)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's own allocator serves every block, not the C library's";
#endif
    QObject program;
    StartReturningFreedMemory(program);
    constexpr size_t kBlock = 4096, kCount = 8192, kKeepEvery = 256;
    std::vector<void*> blocks(kCount);
    // The second time the blocks take the pages given back the first time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const long before = ResidentAnonymousKb();
        for (void*& block : blocks) {
            block = Allocate(kBlock);
            std::memset(block, 1, kBlock);
        }
        const long filled = ResidentAnonymousKb();
        const long grown = filled - before;
        ASSERT_GT(grown, 24 * 1024);
        for (size_t i = 0; i < kCount; ++i)
            if (i % kKeepEvery != kKeepEvery - 1)
                Release(blocks[i]);
        EXPECT_TRUE(WaitFor([&] { return ResidentAnonymousKb() < filled - grown * 3 / 4; }, 30000))
            << "resident anonymous memory " << ResidentAnonymousKb() << " KB, " << filled << " KB before the free";
        for (size_t i = kKeepEvery - 1; i < kCount; i += kKeepEvery)
            Release(blocks[i]);
    }
}
#endif
