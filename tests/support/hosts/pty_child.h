// Runs a program on a pseudo-terminal of the test's own, with nothing in
// between: every byte it writes is kept, and the far end answers cursor
// position requests only as the test chooses (or not at all). For what a
// terminal emulator cannot show: stalled output, byte counts, unanswered
// probes.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "probe_responder.h"

// How the far end answers a repeat probe (see ProbeResponder); other
// position requests go unanswered.
enum class ProbeReply { None, Repeats, Ignores };

class PtyChild {
public:
    // Starts argv with the given environment changes ("NAME=value", or
    // "NAME" alone to unset it), in a UTF-8 locale with TERM=xterm-256color
    // unless changed.
    PtyChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, int rows = 25,
             int cols = 80, ProbeReply reply = ProbeReply::None);
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    void send(const std::string& bytes);
    // Reads until pred holds on everything read so far; false after timeout_s.
    bool read_until(const std::function<bool(const std::string&)>& pred, double timeout_s = 15.0);
    bool read_until_text(const std::string& text, double timeout_s = 15.0);
    // Bytes waiting to be read at the far end.
    int unread();
    void resize(int rows, int cols);
    // Waits for the program to end, reading what it writes unless told
    // not to; its wait status, or -1 on timeout.
    int wait_exit(double timeout_s = 15.0, bool keep_reading = true);
    // The tty's mode as the program's side sees it.
    struct termios mode() const;
    // The tty's mode before the program started, to compare a restored one with.
    struct termios initial_mode {};

    pid_t pid = -1;
    std::string output;  // every byte read so far

private:
    int master_ = -1;
    int slave_ = -1;  // kept open so that the tty outlives the program
    std::optional<ProbeResponder> responder_;  // none: probes go unanswered
    bool exited_ = false;
    void answer_requests(std::string_view fresh);
    void drain_until_quiet();
};

// Count of non-overlapping occurrences of `what` in `text`.
std::size_t count_of(const std::string& text, const std::string& what);
