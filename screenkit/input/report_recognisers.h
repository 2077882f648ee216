// What terminals send on their own or in answer, told apart from keys: one
// recogniser per kind (mouse, focus, paste markers, position and device
// replies, status and mode replies, strings). Each answers "complete", "need
// more" or "not mine"; a complete one is swallowed, or handed out where the
// program awaits it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "csi_parser.h"

// The bytes of an X10 mouse report after ESC [ M: button, column, row.
inline constexpr std::size_t x10_report_bytes = 3;

// A longer OSC/DCS/APC/PM/SOS string was no string.
inline constexpr std::size_t max_string = 512;

enum class Recognition : std::uint8_t { NotMine, NeedMore, Complete };

enum class ReportKind : std::uint8_t {
    Swallowed,         // nothing the program asked for
    Position,          // a cursor position report, awaited: row and col
    DeviceAttributes,  // the answer to a device-attributes request, awaited
};

struct Report {
    Recognition status = Recognition::NotMine;
    ReportKind kind = ReportKind::Swallowed;
    std::size_t used = 0;  // bytes it takes when complete
    int row = 0;
    int col = 0;
};

// The replies the program has asked for and still awaits.
struct AwaitedReplies {
    bool position = false;
    bool device_attributes = false;
    // Position answers past their time may still come: one (on a row below
    // the first, so never a modified F3) is handed out to be measured.
    bool late_position = false;
};

// The bytes a recogniser looks at, from the ESC that begins the report.
struct InputView {
    const std::uint8_t* bytes = nullptr;
    std::size_t len = 0;
    std::size_t burst_start = 0;  // where the latest read's bytes begin
    bool more_may_come = true;    // false once the wait for more has run out

    // Bytes i and j (i <= j) arrived in the same burst. Bursts before the
    // latest one are not told apart.
    bool same_burst(std::size_t i, std::size_t j) const { return i >= burst_start || j < burst_start; }
};

// ESC [ M and three bytes from 0x20 up in its burst: an X10 mouse report.
// Without them the sequence is the SCO F1 key.
Report recognise_x10_mouse(const InputView& in, const ParsedSequence& seq);
// A complete CSI sequence that is a report: mouse (SGR, urxvt), focus,
// paste markers, position, device attributes, status, window and mode.
Report recognise_sequence_report(const ParsedSequence& seq, const AwaitedReplies& awaited);
// OSC, DCS, APC, PM or SOS, up to BEL or ST (ESC \). One that meets a
// control byte, grows past max_string or runs out of time is not mine.
Report recognise_string(const InputView& in);
