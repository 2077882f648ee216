// The key-reading loop.
#include "posix_key_reading.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "posix_ending.h"
#include "posix_job_control.h"
#include "posix_probe.h"
#include "posix_screen.h"
#include "posix_signals.h"

namespace {

constexpr std::size_t read_chunk = 4096;

[[noreturn]] void input_closed(PosixTerminal& term, const ScreenModel& screen) {
    present(term, screen);
    end_with_message(term, "input closed");
}

void read_input(PosixTerminal& term, const ScreenModel& screen) {
    const std::size_t space = decoder_space(term.decoder);
    if (space == 0) return;
    unsigned char buf[read_chunk];
    ssize_t n = read(term.in_fd, buf, std::min(space, sizeof buf));
    if (n > 0) {
        decoder_feed(term.decoder, buf, static_cast<std::size_t>(n));
        term.partial_since_ms = -1;
        ++term.burst;
        return;
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) input_closed(term, screen);
}

// Waits up to timeout_ms (-1: no limit) for input or a signal, and reads
// what came.
void wait_input(PosixTerminal& term, const ScreenModel& screen, int timeout_ms) {
    pollfd fds[2] = {{term.in_fd, POLLIN, 0}, {term.wake_read_fd, POLLIN, 0}};
    const nfds_t count = term.wake_read_fd >= 0 ? 2 : 1;
    if (term.wake_read_fd < 0 && (timeout_ms < 0 || timeout_ms > no_pipe_check_ms)) timeout_ms = no_pipe_check_ms;
    int ready = poll(fds, count, timeout_ms);
    if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        end_with_message(term, "cannot wait for input");
    }
    if (count == 2 && (fds[1].revents & POLLIN)) drain_wake_pipe(term);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) read_input(term, screen);
}

int idle_ms(const PosixTerminal& term) {
    if (term.partial_since_ms < 0) return 0;
    return static_cast<int>(std::min<long long>(now_ms() - term.partial_since_ms, 1 << 30));
}

// The time the next wait may take: the rest of a begun sequence's wait, or
// of the probe's.
int wait_limit(const PosixTerminal& term, DecodeStatus status) {
    int limit = -1;
    if (status == DecodeStatus::Partial) limit = std::max(0, decoder_wait_ms(term.decoder) - idle_ms(term));
    if (term.probe_sent && !term.probe_applied) {
        int left = static_cast<int>(std::max<long long>(0, term.probe.deadline_ms - now_ms()));
        limit = limit < 0 ? left : std::min(limit, left);
    }
    return limit;
}

}  // namespace

std::optional<Key> next_key(PosixTerminal& term, const ScreenModel& screen, bool until_settled) {
    for (;;) {
        act_on_signals(term, screen);
        if (probe_settled(term) && until_settled) return std::nullopt;
        DecodeResult result = decoder_next(term.decoder, idle_ms(term));
        if (result.status == DecodeStatus::Key) {
            term.partial_since_ms = -1;
            return result.key;
        }
        if (result.status == DecodeStatus::Report) {
            term.partial_since_ms = -1;
            take_probe_report(term, result.report_row, result.report_col);
            continue;
        }
        if (result.status != DecodeStatus::Partial) {
            term.partial_since_ms = -1;
        } else if (term.partial_since_ms < 0) {
            term.partial_since_ms = now_ms();
        }
        const int limit = wait_limit(term, result.status);
        // Past a sequence's wait the input gets one more look (a zero wait)
        // before the decoder decides.
        wait_input(term, screen, limit);
    }
}
