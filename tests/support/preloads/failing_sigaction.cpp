// Loaded with LD_PRELOAD into a program under test: sigaction fails with
// EINVAL whenever it would install a handler for the signal named by
// GUIDE_FAIL_SIGACTION (a number); every other call goes to the C library.
#include <dlfcn.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>

extern "C" int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
    static const Sigaction real = reinterpret_cast<Sigaction>(dlsym(RTLD_NEXT, "sigaction"));
    const char* failing = std::getenv("GUIDE_FAIL_SIGACTION");
    if (act != nullptr && failing != nullptr && std::atoi(failing) == sig) {
        errno = EINVAL;
        return -1;
    }
    return real(sig, act, old);
}
