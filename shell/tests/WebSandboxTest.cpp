/*
 * Calls SwitchOffWebSandboxForRoot for root and two other user ids, and checks its result and the
 * environment variable it leaves.
 */
#include "shell/CWebSandbox.h"

#include <QtGlobal>

#include <gtest/gtest.h>

TEST(WebSandbox, SwitchedOffOnlyForRoot)
{
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const struct {
        uid_t User;
        bool SwitchedOff;
    } cases[] = {{0, true}, {1000, false}, {65534, false}};
    for (const auto& c : cases) {
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        EXPECT_EQ(SwitchOffWebSandboxForRoot(c.User), c.SwitchedOff) << c.User;
        EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), c.SwitchedOff ? "1" : "") << c.User;
    }
    // A null value means the variable was not set before; writing back an empty one would leave it
    // set.
    saved.isNull() ? qunsetenv("QTWEBENGINE_DISABLE_SANDBOX") : qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}
