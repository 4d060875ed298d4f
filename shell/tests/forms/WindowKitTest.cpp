#include "platform/CLargeBlocks.h"
#include "shell/forms/FWindowKit.h"
#include "shell/tests/forms/FormsTestSupport.h"
#include "tests/support/HeapWithHoles.h"

#include <gtest/gtest.h>
#include <QObject>

#if defined(__GLIBC__)
using FormsTest::WaitFor;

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
    THeapWithHoles heap;
    // The second time the blocks take the pages given back the first time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const long grown = heap.Fill();
        const long filled = heap.Filled;
        ASSERT_GT(grown, 24 * 1024);
        heap.FreeAllButTheKept();
        EXPECT_TRUE(WaitFor([&] { return ResidentAnonymousKb() < filled - grown * 3 / 4; }, 30000))
            << "resident anonymous memory " << ResidentAnonymousKb() << " KB, " << filled << " KB before the free";
        heap.FreeTheKept();
    }
}
#endif
