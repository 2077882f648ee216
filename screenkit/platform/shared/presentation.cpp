// The presentation for what the start-up found.
#include "presentation.h"

Presentation presentation_for(StartProblem problem) {
    switch (problem) {
        case StartProblem::None: return Presentation::FullScreen;
        case StartProblem::OutputNotTerminal: return Presentation::PlainText;
        case StartProblem::NoTerminalType:
        case StartProblem::CursorNotAddressable: return Presentation::Lines;
        case StartProblem::InputClosed:
        case StartProblem::OutputClosed: break;
    }
    return Presentation::Refused;
}
