// Linked into every program of the race-checking build only.
//
// Two kinds of Qt's threads run Qt's code only and hand their work over
// with Qt's own locks, which the checker cannot see in a distribution Qt:
// - Qt's D-Bus connection thread (named by its class, QDBusConnectionManager)
//   frees the events that QtCore's own queued signals built on our threads
//   for it (each call of the secret store and the power events), and its
//   deliveries pass no callback of ours;
// - a thread pool's threads ("Thread (pooled)"): the raster engine splits a
//   large fill and an image's scaling over the global pool and orders the
//   pieces with its own semaphores. Our code starts nothing on a pool (no
//   QThreadPool, no QtConcurrent), so every pool thread is Qt's.
// What such a thread reads and writes is left unwatched from its first step,
// when Qt names it; an expired pool thread that starts again is named again.
// Every other thread's accesses, ours all, stay watched.
#include "foundation/CRaceCheck.h"

#include <dlfcn.h>
#include <sys/prctl.h>

#include <cstdarg>
#include <cstring>

namespace {

bool QtsOwnThread(const char* name)
{
    return std::strcmp(name, "QDBusConnectionManager") == 0 || std::strcmp(name, "Thread (pooled)") == 0;
}

} // namespace

extern "C" int prctl(int option, ...) noexcept
{
    va_list more;
    va_start(more, option);
    unsigned long arguments[4];
    for (unsigned long& argument : arguments)
        argument = va_arg(more, unsigned long);
    va_end(more);
    using TPrctl = int (*)(int, ...);
    static const auto next = reinterpret_cast<TPrctl>(dlsym(RTLD_NEXT, "prctl"));
    if (option == PR_SET_NAME && arguments[0] != 0 && QtsOwnThread(reinterpret_cast<const char*>(arguments[0]))) {
        // Watched again as the thread's own variables go, after Qt's last
        // step on it: the checker refuses a thread that ends unwatched.
        thread_local const TUnwatched unwatched;
    }
    return next(option, arguments[0], arguments[1], arguments[2], arguments[3]);
}
