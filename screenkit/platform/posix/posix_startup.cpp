// Start-up checks and facts.
#include "posix_startup.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "locale_bytes.h"
#include "posix_terminfo.h"

namespace {

bool descriptor_open(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

bool same_device(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

constexpr int screen_flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// The controlling terminal through /dev/tty where it is the screen: found
// without the path lookup in /proc that costs the start more than any other
// of its system calls. Its node names no device of its own, so the device
// is asked of the terminal (Linux); -1 where it is another or cannot be told.
int open_controlling_screen() {
#ifdef TIOCGDEV
    const int fd = open("/dev/tty", screen_flags);
    if (fd < 0) return -1;
    unsigned int dev = 0;  // the kernel's encoding: minor's low byte, major, minor's high bits
    struct stat out {};
    if (ioctl(fd, TIOCGDEV, &dev) == 0 && fstat(STDOUT_FILENO, &out) == 0 && S_ISCHR(out.st_mode) &&
        major(out.st_rdev) == ((dev >> 8) & 0xfffU) && minor(out.st_rdev) == ((dev & 0xffU) | ((dev >> 12) & 0xfff00U)))
        return fd;
    close(fd);
#endif
    return -1;
}

// The screen's tty opened once more, non-blocking, so that a stalled
// terminal never blocks a write, without changing the descriptor the shell
// shares.
int open_screen() {
    if (const int fd = open_controlling_screen(); fd >= 0) return fd;
    int fd = open("/proc/self/fd/1", screen_flags);
    if (fd < 0) {
        const char* path = ttyname(STDOUT_FILENO);
        if (path != nullptr) fd = open(path, screen_flags);
    }
    if (fd >= 0 && (!isatty(fd) || !same_device(fd, STDOUT_FILENO))) {
        close(fd);
        fd = -1;
    }
    return fd >= 0 ? fd : STDOUT_FILENO;
}

// The locale's codeset, read from a locale object of the environment's
// LC_CTYPE, found as setlocale would find it. In UTF-8 the program converts
// keys and glyphs itself and needs nothing more of the locale: it stays "C",
// and freeing the object unmaps the locale's data. Any other codeset becomes
// the program's locale, as wctob (locale_bytes.h) and btowc for the keys
// read it; setlocale takes the data the object loaded.
void take_locale_facts(TerminalFacts& facts) {
    const locale_t probe = newlocale(LC_CTYPE_MASK, "", locale_t{});
    facts.utf8_locale = probe != locale_t{} && std::strcmp(nl_langinfo_l(CODESET, probe), "UTF-8") == 0;
    if (!facts.utf8_locale) {
        std::setlocale(LC_CTYPE, "");
        facts.utf8_locale = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }
    if (probe != locale_t{}) freelocale(probe);
    take_locale_bytes(facts);
}

}  // namespace

StartProblem check_start(TerminalFacts& facts) {
    // Descriptors 0 to 2 first, before anything can be opened onto them.
    StartFacts start{};
    start.input_open = descriptor_open(STDIN_FILENO);
    start.output_open = descriptor_open(STDOUT_FILENO);
    start.output_terminal = start.output_open && isatty(STDOUT_FILENO) != 0;
    // On a terminal, the locale next: its data is mapped while it is read,
    // some 300 KiB resident for that moment, so it is read while the fewest
    // other pages are (before the terminfo search), and that moment stays
    // below the resident set the run reaches anyway.
    if (start.output_terminal) take_locale_facts(facts);
    start.term = std::getenv("TERM");
    start.term_cursor = start.output_terminal ? term_cursor_addressing(start.term) : CursorAddressing::Unknown;
    const StartProblem problem = start_problem(start);
    if (!descriptor_open(STDERR_FILENO)) {
        int fd = open("/dev/null", O_WRONLY);  // takes descriptor 2
        if (fd > STDERR_FILENO) close(fd);
    }
    return problem;
}

void take_start_facts(PosixTerminal& term) {
    term.facts.no_color = std::getenv("NO_COLOR");
    term.pump.decoder.utf8 = term.facts.utf8_locale;

    const bool keyboard_tty = isatty(STDIN_FILENO) != 0;
    term.keyboard_is_screen = keyboard_tty && same_device(STDIN_FILENO, STDOUT_FILENO);
    term.shared.mode_fd = keyboard_tty ? STDIN_FILENO : STDOUT_FILENO;
    term.job_control = keyboard_tty;
    term.shared.out_fd = open_screen();
}
