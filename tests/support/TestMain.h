// The gtest entry point with a Qt application object, so tests can use timers,
// queued calls and (in window test binaries) widgets on the offscreen platform.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>

// prepare, when given, runs once the application object exists.
template <class Application>
int RunTestsWith(int argc, char** argv, void (*prepare)() = nullptr)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A test that starts this binary again names its cases with --gtest_filter;
    // under CTest's shard entries that child must run them, not a shard of them.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--gtest_filter")) {
            qunsetenv("GTEST_TOTAL_SHARDS");
            qunsetenv("GTEST_SHARD_INDEX");
        }
    }
    // Every temporary file of the run goes in one folder that goes with it, so
    // a child killed on purpose, or a peer it started, leaves nothing behind.
    // Static: it goes after the process-wide objects made later (a lock file).
    static QTemporaryDir runTemp(QDir::tempPath() + QStringLiteral("/sorla-run-XXXXXX"));
    if (runTemp.isValid()) {
        // Peers that drop to another user must still reach their folders in it.
        QFile::setPermissions(runTemp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ExeGroup | QFile::ExeOther);
        qputenv("TMPDIR", QFile::encodeName(runTemp.path()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    if (prepare)
        prepare();
    return RUN_ALL_TESTS();
}
