// Linked into every program of the race-checking build only.
//
// Qt starts a process with clone(CLONE_VM | CLONE_VFORK): the child runs in
// the parent's memory until it executes. The checker's clone wrapper then
// runs its after-fork steps for the child on the parent's own records: the
// parent's thread is left ignoring synchronisation (every hand-over after
// it looks like a race) and its file descriptor records are wiped. The
// checker already runs vfork as fork; this does the same for such a clone,
// so the child works on a copy. Threads (CLONE_THREAD) are left as they are.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

namespace {

using CloneFn = int (*)(int (*)(void*), void*, int, void*, ...);

CloneFn NextClone()
{
    static const auto next = reinterpret_cast<CloneFn>(dlsym(RTLD_NEXT, "clone"));
    return next;
}

} // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list more;
    va_start(more, arg);
    auto* parentTid = va_arg(more, pid_t*);
    void* tls = va_arg(more, void*);
    auto* childTid = va_arg(more, pid_t*);
    va_end(more);
    if ((flags & CLONE_VM) && !(flags & CLONE_THREAD))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return NextClone()(fn, stack, flags, arg, parentTid, tls, childTid);
}
