// POSIX terminal back end: the Terminal interface over the parts in the
// posix_* files (start-up, the tty's modes, signals, stop and resume,
// drawing, the probe and the key-reading loop).
#include "terminal.h"

#include <cstdlib>
#include <cwchar>

#include "posix_job_control.h"
#include "posix_key_reading.h"
#include "posix_probe.h"
#include "posix_screen.h"
#include "posix_signals.h"
#include "posix_startup.h"
#include "posix_terminal_state.h"
#include "posix_tty_modes.h"
#include "posix_write.h"

PosixTerminal posix_terminal;

namespace {

constexpr std::uint32_t suspend_byte = 0x1A;

}  // namespace

Terminal& process_terminal() {
    static Terminal terminal;
    return terminal;
}

Presentation Terminal::start(const char* program_name) {
    PosixTerminal& term = posix_terminal;
    term.name = program_name;
    // Only a full screen needs this terminal; the other back ends touch none of it.
    if (const Presentation chosen = check_start(program_name); chosen != Presentation::FullScreen) return chosen;
    take_start_facts(term);
    open_wake_pipe(term);
    if (!install_handlers(term)) {
        write_message(program_name, "the signal handlers cannot be installed");
        std::exit(1);
    }
    enter_program_modes(term);
    renderer_invalidate(term.renderer);
    return Presentation::FullScreen;
}

namespace {

Key wait_for(const ScreenModel& screen, KeyUnit unit) {
    PosixTerminal& term = posix_terminal;
    present(term, screen);
    start_probe(term, screen);
    for (;;) {
        Key key = next_key(term, screen, unit);
        if (key.code == KeyCode::Suspend) {
            if (term.job_control) {
                suspend(term, screen);
                continue;
            }
            key = Key{KeyCode::Control, suspend_byte};  // no job control to come back from a stop
        }
        if (key.code == KeyCode::LegacyByte) {
            wint_t wc = btowc(static_cast<int>(key.value));
            key = text_key(wc == WEOF ? char32_t{0xFFFD} : static_cast<char32_t>(wc));
        }
        return key;
    }
}

}  // namespace

Key Terminal::wait_key(const ScreenModel& screen) { return wait_for(screen, KeyUnit::Key); }

Key Terminal::wait_press(const ScreenModel& screen) { return wait_for(screen, KeyUnit::Press); }

void Terminal::bell(const ScreenModel& screen) {
    PosixTerminal& term = posix_terminal;
    present(term, screen);
    if (pump_bell_due(term.pump)) send(term, "\a");
}

void Terminal::end_program(const ScreenModel& screen, int status) {
    PosixTerminal& term = posix_terminal;
    term.ending = true;
    present(term, screen);
    // Answers still due would otherwise reach whatever reads the terminal next.
    consume_replies(term, screen);
    restore_terminal(term.shared, false);
    std::exit(status);
}
