// Preloaded into the uninstaller: kills the process with SIGKILL, as
// kill -9 would, right after the removal numbered OSTREL_KILL_AT_REMOVAL
// (from 1), so a test can cut a run short at a known point.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int> g_removals{0};
}

extern "C" int unlinkat(int folder, const char* name, int flags) {
    using Real = int (*)(int, const char*, int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "unlinkat"));
    const int result = real(folder, name, flags);
    const char* at = std::getenv("OSTREL_KILL_AT_REMOVAL");
    if (at && result == 0 && ++g_removals == std::atoi(at)) kill(getpid(), SIGKILL);
    return result;
}
