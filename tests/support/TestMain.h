// The gtest entry point with a Qt application object, so tests can use timers,
// queued calls and (in window test binaries) widgets on the offscreen platform.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// The leak check at exit reads the globals of the libraries still loaded. The
// GL driver that Qt's X platform loads is closed with the display, and what
// its globals held would then look leaked, under no name: every library
// loaded by the end of the tests stays to the end.
inline void KeepLibrariesToExit()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

template <class Application>
int RunTestsWith(int argc, char** argv)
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
    const int status = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    KeepLibrariesToExit();
#endif
    return status;
}
