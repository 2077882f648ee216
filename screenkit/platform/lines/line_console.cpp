// The line console: screens written as lines, entries read as lines.
#include "line_console.h"

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "line_keys.h"
#include "text_out.h"
#include "wait_words.h"

namespace {

volatile std::sig_atomic_t break_pressed = 0;

extern "C" void on_break(int) { break_pressed = 1; }

// Bytes of input beyond this in one line are dropped: an entry is at most
// max_entry_length characters, and a line of the tty at most 4095 bytes.
constexpr std::size_t input_room = 4096;

enum class LineEnd { Line, Break, Closed };

// The line console's state, in one place.
struct LineState {
    TextOut out;
    ScreenModel seen{};          // the model at the last wait
    bool at_line_start = true;   // the terminal's cursor stands at the start of a line
    bool input_echoes = false;   // the terminal shows what is typed, the line end too
    bool catches_break = false;  // a break key is caught, and blocked outside a wait
    sigset_t wait_mask{};        // the signal mask while waiting for input
    LineKeys queued;             // an entry's keys not yet handed out
    std::size_t next_key = 0;
    std::array<char, input_room> input{};
    std::size_t input_len = 0;
    bool dropping = false;  // the rest of an overlong line is still to come, and dropped
};

// Empty, and so in zero-filled memory, until the line console starts: a
// full-screen run maps none of its pages (as initialised data the loader
// would map them all at every start).
std::optional<LineState> state;

[[noreturn]] void finish(int status) {
    if (!state->at_line_start) state->out.end_line();
    state->out.flush();
    std::exit(status);
}

void flush_or_end() {
    // A terminal that takes no more output has gone: nothing to say it on.
    if (!state->out.flush()) std::exit(1);
}

void start_line() {
    if (!state->at_line_start) state->out.end_line();
    state->at_line_start = true;
}

// The next line of the input read so far: up to its line end, or the
// whole buffer when it is full without one; `used` is what it takes up.
bool take_line(std::string_view& line, std::size_t& used) {
    const char* data = state->input.data();
    const char* end = static_cast<const char*>(std::memchr(data, '\n', state->input_len));
    if (end != nullptr) {
        line = std::string_view(data, static_cast<std::size_t>(end - data));
        used = line.size() + 1;
        return true;
    }
    if (state->input_len < state->input.size()) return false;
    line = std::string_view(data, state->input_len);
    used = state->input_len;
    state->dropping = true;  // its rest is dropped as it comes
    return true;
}

void consume(std::size_t used) {
    std::memmove(state->input.data(), state->input.data() + used, state->input_len - used);
    state->input_len -= used;
}

// Adds n bytes just read at the end of the buffer, less the rest of an
// overlong line.
void keep_read(std::size_t n) {
    char* fresh = state->input.data() + state->input_len;
    if (state->dropping) {
        const char* nl = static_cast<const char*>(std::memchr(fresh, '\n', n));
        if (nl == nullptr) return;
        state->dropping = false;
        const auto skip = static_cast<std::size_t>(nl - fresh) + 1;
        std::memmove(fresh, fresh + skip, n - skip);
        n -= skip;
    }
    state->input_len += n;
}

// Waits for one line of input; `used` is what to consume() once it has
// been taken.
LineEnd read_input_line(std::string_view& line, std::size_t& used) {
    for (;;) {
        if (take_line(line, used)) return LineEnd::Line;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        const int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr,
                                  state->catches_break ? &state->wait_mask : nullptr);
        if (break_pressed != 0) {
            break_pressed = 0;
            return LineEnd::Break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            return LineEnd::Closed;
        }
        const ssize_t n =
            ::read(STDIN_FILENO, state->input.data() + state->input_len, state->input.size() - state->input_len);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n > 0) {
            keep_read(static_cast<std::size_t>(n));
            continue;
        }
        // The end of input: a last line without its line end still counts.
        if (state->input_len == 0) return LineEnd::Closed;
        line = std::string_view(state->input.data(), state->input_len);
        used = state->input_len;
        return LineEnd::Line;
    }
}

// Lines as the line console writes them: each on a line of its own.
struct ConsoleLines final : LineSink {
    void line(std::string_view text) override {
        start_line();
        state->out.line(text);
    }
};

void present(const ScreenModel& screen) {
    ConsoleLines lines;
    RowText prompt_buf;
    const std::string_view prompt = say_wait(lines, screen, state->seen, prompt_buf);
    if (!prompt.empty()) {
        start_line();
        state->out.text(prompt);
        state->at_line_start = false;
    }
    flush_or_end();
}

}  // namespace

LineConsole& start_line_console() {
    state.emplace();
    state->out.start(STDOUT_FILENO);
    struct termios mode {};
    state->input_echoes = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
    // The break keys (Ctrl-C, Ctrl-\) stay blocked but for the waits, so
    // that they are seen only there; one that was ignored stays ignored.
    sigset_t mask;
    if (sigprocmask(SIG_SETMASK, nullptr, &mask) == 0) {
        state->wait_mask = mask;
        for (int sig : {SIGINT, SIGQUIT}) {
            struct sigaction before {};
            if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
            struct sigaction on {};
            on.sa_handler = on_break;
            sigemptyset(&on.sa_mask);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            if (sigprocmask(SIG_BLOCK, &one, nullptr) != 0) continue;
            if (sigaction(sig, &on, nullptr) != 0) {
                sigprocmask(SIG_UNBLOCK, &one, nullptr);
                continue;
            }
            sigdelset(&state->wait_mask, sig);
            state->catches_break = true;
        }
    }
    static LineConsole console;
    return console;
}

Key LineConsole::wait_key(const ScreenModel& screen) {
    if (state->next_key < state->queued.count) {
        state->seen = screen;
        return state->queued.keys[state->next_key++];
    }
    present(screen);
    state->seen = screen;
    std::string_view line;
    std::size_t used = 0;
    switch (read_input_line(line, used)) {
        case LineEnd::Closed: finish(0);
        case LineEnd::Break: return plain_key(KeyCode::CtrlC);
        case LineEnd::Line: break;
    }
    state->at_line_start = state->input_echoes;
    Key key = plain_key(KeyCode::Enter);
    if (screen.cursor_visible) {
        line_to_keys(line, state->out.utf8(), state->queued);
        state->next_key = 0;
        key = state->queued.keys[state->next_key++];
    }
    consume(used);
    return key;
}

void LineConsole::end_program(const ScreenModel& screen, int status) {
    ConsoleLines lines;
    say_changes(lines, screen, state->seen);
    finish(status);
}
