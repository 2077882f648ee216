// The terminal's side of the programs' repeat probe, for a pty reader that
// stands in for a terminal (the pty tests' PtyChild, the benchmark): each probe is ESC [ r ; c H, one
// blank (a space, or U+00A0 in UTF-8), ESC [ b, ESC [ 6 n. A terminal that
// repeats answers ESC [ r ; c+2 R, one that ignores the repeat ESC [ r ; c+1 R.
// Other position requests are counted and left unanswered.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

class ProbeResponder {
public:
    explicit ProbeResponder(bool repeats) : repeats_(repeats) {}

    // Takes the next bytes the program wrote (split anywhere) and returns
    // the replies to send back, in order.
    std::string feed(std::string_view bytes) {
        std::string replies;
        const std::size_t old = tail_.size();
        tail_.append(bytes);
        for (std::size_t p = tail_.find(request); p != std::string::npos; p = tail_.find(request, p + 1)) {
            if (p + request.size() <= old) continue;  // answered with earlier bytes
            int row = 0;
            int col = 0;
            if (probe_before(p, row, col)) {
                ++probes_;
                replies += "\x1b[" + std::to_string(row) + ";" + std::to_string(col + (repeats_ ? 2 : 1)) + "R";
            } else {
                ++other_requests_;
            }
        }
        if (tail_.size() > kept) tail_.erase(0, tail_.size() - kept);
        return replies;
    }

    int probes() const { return probes_; }
    int other_requests() const { return other_requests_; }

private:
    static constexpr std::string_view request = "\x1b[6n";
    // Longer than any probe: ESC [ 999 ; 999 H, two bytes of blank, ESC [ b, ESC [ 6 n.
    static constexpr std::size_t kept = 32;

    // Whether the position request at `p` ends a probe; its position if so.
    bool probe_before(std::size_t p, int& row, int& col) const {
        std::string_view s(tail_.data(), p);
        if (!s.ends_with("\x1b[b")) return false;
        s.remove_suffix(3);
        if (s.ends_with("\xc2\xa0")) {
            s.remove_suffix(2);
        } else if (s.ends_with(' ')) {
            s.remove_suffix(1);
        } else {
            return false;
        }
        if (!s.ends_with('H')) return false;
        s.remove_suffix(1);
        const std::size_t start = s.rfind("\x1b[");
        if (start == std::string_view::npos) return false;
        const std::string_view params = s.substr(start + 2);
        const std::size_t semi = params.find(';');
        if (semi == std::string_view::npos) return false;
        return number(params.substr(0, semi), row) && number(params.substr(semi + 1), col);
    }

    static bool number(std::string_view digits, int& out) {
        if (digits.empty() || digits.size() > 4) return false;
        out = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            out = out * 10 + (c - '0');
        }
        return true;
    }

    bool repeats_;
    std::string tail_;
    int probes_ = 0;
    int other_requests_ = 0;
};
