// Writing to the screen and to standard error.
#pragma once

#include <cstddef>
#include <string_view>

#include "posix_terminal_state.h"

enum class WriteEnd { Done, Gone, Signalled, OutOfTime };

// Writes everything to the screen, waiting while the terminal cannot take
// more. budget_ms < 0: no time limit. With watch_signals, gives up as soon
// as a terminating signal is pending. Async-signal-safe.
WriteEnd write_screen(const SignalShared& shared, const char* data, std::size_t len, int budget_ms,
                      bool watch_signals);

// Writes "<program>: <reason>" and a new line to standard error.
void write_message(const char* program_name, const char* reason);

// Writes to the screen with no time limit, giving up when a terminating
// signal comes meanwhile (Signalled) or the terminal has gone (Gone).
WriteEnd send(PosixTerminal& term, std::string_view bytes);
