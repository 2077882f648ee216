// Loaded with LD_PRELOAD into a program under test: the Nth call of
// tcsetattr (counting from 1) fails with EINVAL when GUIDE_FAIL_TCSETATTR=N,
// or returns 0 without changing anything when GUIDE_IGNORE_TCSETATTR=N (as
// a tty that takes only part of a change does); every other call goes to
// the C library.
#include <dlfcn.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>

namespace {

int call_number(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

}  // namespace

extern "C" int tcsetattr(int fd, int actions, const struct termios* mode) {
    using Tcsetattr = int (*)(int, int, const struct termios*);
    static const Tcsetattr real = reinterpret_cast<Tcsetattr>(dlsym(RTLD_NEXT, "tcsetattr"));
    static int calls = 0;
    ++calls;
    if (calls == call_number("GUIDE_FAIL_TCSETATTR")) {
        errno = EINVAL;
        return -1;
    }
    if (calls == call_number("GUIDE_IGNORE_TCSETATTR")) return 0;
    return real(fd, actions, mode);
}
