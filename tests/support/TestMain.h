// The gtest entry point with a Qt application object, so tests can use timers,
// queued calls and (in window test binaries) widgets on the offscreen platform.
#pragma once
#include <QByteArray>
#include <gtest/gtest.h>

template <class Application>
int RunTestsWith(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    return RUN_ALL_TESTS();
}
