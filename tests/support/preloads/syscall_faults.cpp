// A preload library for end-to-end tests: the terminal's system calls fail
// now and then as the kernel lets them. On a terminal descriptor, write
// returns a short count, EAGAIN or EINTR, and read and poll return EINTR,
// each at random from GUIDE_FAULT_SEED (no seed: no faults). The counts of
// each fault go to GUIDE_FAULT_LOG at exit. GUIDE_FAULT_CRASH=SEGV, BUS,
// FPE or ILL makes the read of a '!' from the terminal fault for real, in
// the program's own stack, to check what the program does on a fault.
// GUIDE_WRITE_LOG names a file that gets one line per write on a terminal
// descriptor, its length, as it happens (faults or not), so that a test
// can count the writes a burst of keys costs. GUIDE_OPEN_LOG names a file
// that gets, at exit, the count of files opened whose path holds
// "terminfo", to count the places a terminfo search looks.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using write_fn = ssize_t (*)(int, const void*, size_t);
using read_fn = ssize_t (*)(int, void*, size_t);
using poll_fn = int (*)(struct pollfd*, nfds_t, int);

// One call in this many gets a fault.
constexpr unsigned fault_one_in = 3;

struct Counts {
    unsigned long short_writes, eagain_writes, eintr_writes, eintr_reads, eintr_polls;
};

Counts counts;
unsigned long long rng_state;
bool faults_on;
char crash_kind[8];
const char* writes_path;
unsigned long terminfo_opens;

void init() {
    static bool done = false;
    if (done) return;
    done = true;
    if (const char* seed = getenv("GUIDE_FAULT_SEED")) {
        rng_state = strtoull(seed, nullptr, 10) * 0x9E3779B97F4A7C15ULL + 1;
        faults_on = true;
    }
    if (const char* crash = getenv("GUIDE_FAULT_CRASH")) strncpy(crash_kind, crash, sizeof crash_kind - 1);
    writes_path = getenv("GUIDE_WRITE_LOG");
}

// One line with the length of a terminal write, appended to the write log.
void log_write(write_fn real, size_t len) {
    const int fd = open(writes_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char line[32];
    const int n = snprintf(line, sizeof line, "%zu\n", len);
    if (n > 0) (void)real(fd, line, static_cast<size_t>(n));
    close(fd);
}

unsigned next_random() {
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return static_cast<unsigned>(rng_state >> 32);
}

bool on_terminal(int fd) { return isatty(fd) != 0; }

// Now and then, on a terminal, a call interrupted as by a signal: EINTR,
// counted in `count`.
bool interrupted(bool terminal, unsigned long& count) {
    if (!faults_on || !terminal || next_random() % fault_one_in != 0) return false;
    ++count;
    errno = EINTR;
    return true;
}

// A real fault of the asked kind, raised by the processor, not by kill.
[[noreturn]] void crash() {
    if (strcmp(crash_kind, "SEGV") == 0) {
        *static_cast<volatile int*>(nullptr) = 1;
    } else if (strcmp(crash_kind, "FPE") == 0) {
#if defined(__x86_64__) || defined(__i386__)
        // An integer division by zero; in C++ that is undefined, so in assembly.
        asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
#else
        raise(SIGFPE);
#endif
    } else if (strcmp(crash_kind, "BUS") == 0) {
        // A page of a file that has no bytes behind it.
        char path[] = "/tmp/guide-bus-XXXXXX";
        const int fd = mkstemp(path);
        unlink(path);
        auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        page[0] = 1;
    } else if (strcmp(crash_kind, "ILL") == 0) {
        __builtin_trap();
    }
    abort();
}

__attribute__((destructor)) void write_open_log() {
    const char* path = getenv("GUIDE_OPEN_LOG");
    if (path == nullptr) return;
    if (FILE* f = fopen(path, "w")) {
        fprintf(f, "%lu\n", terminfo_opens);
        fclose(f);
    }
}

void count_open(const char* path) {
    if (path != nullptr && strstr(path, "terminfo") != nullptr) ++terminfo_opens;
}

__attribute__((destructor)) void write_log() {
    const char* path = getenv("GUIDE_FAULT_LOG");
    if (path == nullptr || !faults_on) return;
    if (FILE* f = fopen(path, "w")) {
        fprintf(f, "short_writes %lu\neagain_writes %lu\neintr_writes %lu\neintr_reads %lu\neintr_polls %lu\n",
                counts.short_writes, counts.eagain_writes, counts.eintr_writes, counts.eintr_reads,
                counts.eintr_polls);
        fclose(f);
    }
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t len) {
    static const auto real = reinterpret_cast<write_fn>(dlsym(RTLD_NEXT, "write"));
    init();
    if (writes_path != nullptr && len > 0 && on_terminal(fd)) log_write(real, len);
    if (faults_on && len > 0 && on_terminal(fd) && next_random() % fault_one_in == 0) {
        switch (next_random() % 3) {
            case 0:
                if (len > 1) {
                    ++counts.short_writes;
                    return real(fd, buf, 1 + next_random() % (len - 1));
                }
                break;
            case 1:
                ++counts.eagain_writes;
                errno = EAGAIN;
                return -1;
            default:
                ++counts.eintr_writes;
                errno = EINTR;
                return -1;
        }
    }
    return real(fd, buf, len);
}

extern "C" ssize_t read(int fd, void* buf, size_t len) {
    static const auto real = reinterpret_cast<read_fn>(dlsym(RTLD_NEXT, "read"));
    init();
    const bool terminal = on_terminal(fd);
    if (interrupted(terminal, counts.eintr_reads)) return -1;
    const ssize_t n = real(fd, buf, len);
    if (crash_kind[0] != '\0' && terminal && n > 0 && memchr(buf, '!', static_cast<size_t>(n)) != nullptr) crash();
    return n;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    static const auto real = reinterpret_cast<poll_fn>(dlsym(RTLD_NEXT, "poll"));
    init();
    bool terminal = false;
    for (nfds_t i = 0; i < count; ++i) terminal = terminal || on_terminal(fds[i].fd);
    if (interrupted(terminal, counts.eintr_polls)) return -1;
    return real(fds, count, timeout_ms);
}

using open_fn = int (*)(const char*, int, ...);

namespace {

// Counts the open and hands it to the C library's function, with the mode
// only where the flags say one was passed.
int forward_open(open_fn real, const char* path, int flags, va_list args) {
    count_open(path);
    const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
    return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const auto real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "open"));
    va_list args;
    va_start(args, flags);
    const int fd = forward_open(real, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    static const auto real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "open64"));
    va_list args;
    va_start(args, flags);
    const int fd = forward_open(real, path, flags, args);
    va_end(args);
    return fd;
}
