// The benchmark's stand-in terminal answers the repeat probe as a terminal
// that repeats (or ignores the repeat) would, however the bytes are split.
#include "probe_responder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool repeats;
    std::string replies;
    int probes;
    int others;
};

const std::string ascii_probe = "\x1b[24;1H \x1b[b\x1b[6n";
const std::string utf8_probe = "\x1b[24;3H\xc2\xa0\x1b[b\x1b[6n";

const Case cases[] = {
    {"ascii_repeats", ascii_probe, true, "\x1b[24;3R", 1, 0},
    {"ascii_ignored", ascii_probe, false, "\x1b[24;2R", 1, 0},
    {"utf8_repeats", utf8_probe, true, "\x1b[24;5R", 1, 0},
    {"both_after_a_frame", "\x1b[2J\x1b[1;22Hframe" + ascii_probe + utf8_probe + "\x1b[23;1H", true,
     "\x1b[24;3R\x1b[24;5R", 2, 0},
    {"request_without_probe", "\x1b[5;5Hx\x1b[6n", true, "", 0, 1},
    {"blank_missing", "\x1b[24;1H\x1b[b\x1b[6n", true, "", 0, 1},
    {"no_request", "\x1b[24;1H \x1b[b", true, "", 0, 0},
};

TEST(ProbeResponder, AnswersEachProbeOnceWhateverTheSplit) {
    for (const Case& c : cases) {
        for (std::size_t chunk : {c.bytes.size(), std::size_t{1}, std::size_t{3}}) {
            ProbeResponder r(c.repeats);
            std::string replies;
            for (std::size_t i = 0; i < c.bytes.size(); i += chunk)
                replies += r.feed(std::string_view(c.bytes).substr(i, chunk));
            EXPECT_EQ(replies, c.replies) << c.name << " in chunks of " << chunk;
            EXPECT_EQ(r.probes(), c.probes) << c.name;
            EXPECT_EQ(r.other_requests(), c.others) << c.name;
        }
    }
}

TEST(ProbeResponder, ProbesFarApartInALongStream) {
    ProbeResponder r(true);
    std::string replies = r.feed(ascii_probe);
    replies += r.feed(std::string(70000, 'x'));
    replies += r.feed(utf8_probe);
    EXPECT_EQ(replies, "\x1b[24;3R\x1b[24;5R");
}

}  // namespace
