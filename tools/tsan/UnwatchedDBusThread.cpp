// Linked into every program of the race-checking build only.
//
// Qt's D-Bus connection thread runs Qt's code only. It frees the events that
// QtCore's own queued signals built on our threads for it (each call of the
// secret store and the power events), in an order QtCore's queue lock keeps
// out of the checker's sight, and its deliveries pass no callback of ours.
// What that thread reads and writes is left unwatched from its first step,
// when Qt names it (by its class, QDBusConnectionManager); every other
// thread's accesses, ours all, stay watched.
#include "foundation/CRaceCheck.h"

#include <dlfcn.h>
#include <sys/prctl.h>

#include <cstdarg>
#include <cstring>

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
    if (option == PR_SET_NAME && arguments[0] != 0
        && std::strcmp(reinterpret_cast<const char*>(arguments[0]), "QDBusConnectionManager") == 0) {
        // Watched again as the thread's own variables go, after Qt's last
        // step on it: the checker refuses a thread that ends unwatched.
        thread_local const TUnwatched unwatched;
    }
    return next(option, arguments[0], arguments[1], arguments[2], arguments[3]);
}
