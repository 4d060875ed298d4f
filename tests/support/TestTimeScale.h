// How long a test waits for a state before it fails. Under the address or
// thread checker the program, and a program a test starts as a child, runs
// several times slower: every failure guard is scaled by one factor. A pause
// (a wait for a time, not a state) is never scaled.
#pragma once

constexpr int TestTimeScale()
{
#if defined(__SANITIZE_THREAD__)
    return 10;
#elif defined(__SANITIZE_ADDRESS__)
    return 5;
#else
    return 1;
#endif
}

// A failure guard of ms milliseconds as this build needs it.
constexpr int TestGuard(int ms)
{
    return ms * TestTimeScale();
}
