// Linked into every program of the race-checking build only.
//
// The web view's library runs Chromium, whose threads hand their work over
// with atomics the checker cannot see, and whose posts into our main thread
// go through QtCore's own queue. A thread that library starts runs its code
// only and is left unwatched from its first step; the threads it starts are
// started by it too. Every other thread's accesses, ours all, stay watched.
#include "foundation/CRaceCheck.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstring>

namespace {

struct TStart {
    void* (*Fn)(void*);
    void* Argument;
};

void* StartUnwatched(void* start)
{
    const TStart given = *static_cast<TStart*>(start);
    delete static_cast<TStart*>(start);
    // Watched again as the thread's own variables go: the checker refuses a
    // thread that ends unwatched.
    thread_local const TUnwatched unwatched;
    return given.Fn(given.Argument);
}

bool StartedByTheWebView(const void* caller)
{
    Dl_info info {};
    return dladdr(caller, &info) != 0 && info.dli_fname != nullptr
        && std::strstr(info.dli_fname, "libQt6WebEngineCore.so") != nullptr;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*fn)(void*),
                              void* argument) noexcept
{
    using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!StartedByTheWebView(__builtin_return_address(0)))
        return next(thread, attributes, fn, argument);
    auto* start = new TStart {fn, argument};
    const int result = next(thread, attributes, StartUnwatched, start);
    if (result != 0)
        delete start;
    return result;
}
