// For the race-checking build only: a scope the checker does not watch.
#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

// While one lives, the checker records none of this thread's reads and
// writes; its locks still count. For work inside Qt that Qt orders with its
// own locks, which the checker cannot see in a distribution build.
class TUnwatched {
public:
    TUnwatched() { __tsan_ignore_thread_begin(); }
    ~TUnwatched() { __tsan_ignore_thread_end(); }
    TUnwatched(const TUnwatched&) = delete;
    TUnwatched& operator=(const TUnwatched&) = delete;
};
#endif
