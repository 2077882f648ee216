// CSI and SS3 parsing, with the Linux console's ESC [ [ form.
#include "csi_parser.h"

#include <algorithm>

namespace {

constexpr int max_param_value = 9999999;  // above every code point

}  // namespace

ParseStatus parse_sequence(const std::uint8_t* b, std::size_t n, ParsedSequence& seq) {
    seq.intro = b[1] == '[' ? Intro::Csi : Intro::Ss3;
    if (seq.intro == Intro::Csi && n >= 3 && b[2] == '[') {
        if (n < 4) return ParseStatus::NeedMore;
        if (!is_final(b[3])) {
            seq.length = 3;
            return ParseStatus::Broken;
        }
        seq.intro = Intro::LinuxF;
        seq.final_byte = static_cast<char>(b[3]);
        seq.length = 4;
        return ParseStatus::Complete;
    }
    int current = -1;
    bool in_subparam = false;  // after ':' the rest of a parameter is ignored
    for (std::size_t i = 2; i < n; ++i) {
        const std::uint8_t c = b[i];
        seq.length = i;
        if (i >= max_sequence) return ParseStatus::Overlong;
        if (c >= '0' && c <= '9') {
            if (seq.param_count == 0) seq.param_count = 1;
            if (in_subparam) continue;
            current = std::min((current < 0 ? 0 : current) * 10 + (c - '0'), max_param_value);
            if (seq.param_count <= max_params) seq.params[seq.param_count - 1] = current;
        } else if (c == ';') {
            seq.param_count = seq.param_count == 0 ? 2 : seq.param_count + 1;
            current = -1;
            in_subparam = false;
        } else if (c == ':') {
            if (seq.param_count == 0) seq.param_count = 1;
            in_subparam = true;
        } else if (c >= 0x3C && c <= 0x3F) {
            if (seq.marker == 0) seq.marker = static_cast<char>(c);
        } else if (c == '$' && seq.intro == Intro::Csi && seq.marker == 0 && seq.param_count == 1) {
            seq.final_byte = '$';  // rxvt shifted editing keys end in $
            seq.length = i + 1;
            return ParseStatus::Complete;
        } else if (is_intermediate(c)) {
            seq.intermediates = true;
        } else if (is_final(c)) {
            seq.final_byte = static_cast<char>(c);
            seq.length = i + 1;
            return ParseStatus::Complete;
        } else {
            return ParseStatus::Broken;  // a control or non-ASCII byte cannot be part of a sequence
        }
    }
    return ParseStatus::NeedMore;
}
