// The texts of the start problems and end reasons, and the message line.
#include "reasons.h"

const char* start_problem_text(StartProblem problem) {
    switch (problem) {
        case StartProblem::None: return "";
        case StartProblem::InputClosed: return "standard input is closed";
        case StartProblem::OutputClosed: return "standard output is closed";
        case StartProblem::OutputNotTerminal: return "standard output is not a terminal";
        case StartProblem::NoTerminalType: return "TERM is not set, so the terminal cannot be used";
        case StartProblem::CursorNotAddressable: return "the terminal named by TERM cannot move the cursor";
    }
    return "";
}

const char* end_reason_text(EndReason reason) {
    switch (reason) {
        case EndReason::HandlersNotInstalled: return "the signal handlers cannot be installed";
        case EndReason::StopHandlerNotInstalled: return "the stop handler cannot be installed again";
        case EndReason::NotForeground: return "the terminal belongs to another job; run it in the foreground";
        case EndReason::ModeNotSet: return "the terminal's mode cannot be set";
        case EndReason::TerminalGone: return "the terminal cannot be written to";
        case EndReason::InputClosed: return "input closed";
        case EndReason::CannotWait: return "cannot wait for input";
    }
    return "";
}

MessageLine message_line(const char* program_name, const char* reason) {
    MessageLine line;
    line.add(program_name);
    line.add(": ");
    line.add(reason);
    if (line.len == line.data.size()) --line.len;  // room for the new line
    line.add('\n');
    return line;
}
