// Writing to the screen and to standard error.
#include "posix_write.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "posix_clock.h"
#include "reasons.h"

namespace {

// A blocked write looks for a terminating signal this often.
constexpr int write_check_ms = 100;

}  // namespace

WriteEnd write_screen(const SignalShared& shared, const char* data, std::size_t len, int budget_ms,
                      bool watch_signals) {
    const long long start = now_ms();
    while (len > 0) {
        if (watch_signals && shared.pending_end != 0) return WriteEnd::Signalled;
        ssize_t n = write(shared.out_fd, data, len);
        if (n > 0) {
            data += n;
            len -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int wait = write_check_ms;
            if (budget_ms >= 0) {
                long long left = budget_ms - (now_ms() - start);
                if (left <= 0) return WriteEnd::OutOfTime;
                wait = static_cast<int>(std::min<long long>(wait, left));
            }
            pollfd p{shared.out_fd, POLLOUT, 0};
            if (poll(&p, 1, wait) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return WriteEnd::Gone;
            continue;
        }
        return WriteEnd::Gone;
    }
    return WriteEnd::Done;
}

void write_message(const char* program_name, const char* reason) {
    const MessageLine line = message_line(program_name, reason);
    signal(SIGPIPE, SIG_IGN);  // a closed standard error must not end the program by another cause
    const char* p = line.data.data();
    std::size_t len = line.len;
    while (len > 0) {
        ssize_t w = write(STDERR_FILENO, p, len);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        len -= static_cast<std::size_t>(w);
    }
}

WriteEnd send(PosixTerminal& term, std::string_view bytes) {
    return write_screen(term.shared, bytes.data(), bytes.size(), -1, true);
}
