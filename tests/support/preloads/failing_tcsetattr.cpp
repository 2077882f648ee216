// Loaded with LD_PRELOAD into a program under test: the Nth call of
// tcsetattr (counting from 1) fails with EINVAL when GUIDE_FAIL_TCSETATTR=N,
// or returns 0 without changing anything when GUIDE_IGNORE_TCSETATTR=N (as
// a tty that takes only part of a change does), or is followed by a
// SIGTERM when GUIDE_TERM_AFTER_TCSETATTR=N (a signal that comes between
// the mode change and the first frame); every other call goes to the C
// library.
#include <dlfcn.h>
#include <signal.h>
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
    const int result = real(fd, actions, mode);
    if (calls == call_number("GUIDE_TERM_AFTER_TCSETATTR")) raise(SIGTERM);
    return result;
}
