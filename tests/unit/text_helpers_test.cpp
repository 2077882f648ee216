// The shared UTF-8 and decimal helpers, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console.h"
#include "decimal.h"
#include "utf8.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string_view bytes;
    Utf8Status status;
    char32_t code_point;
    std::size_t length;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, FirstCharacter) {
    const Utf8Case& c = GetParam();
    const Utf8Decoded d = decode_utf8(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(d.status, c.status);
    if (c.status == Utf8Status::Complete) {
        EXPECT_EQ(d.code_point, c.code_point);
        EXPECT_EQ(d.length, c.length);
    }
    if (c.status == Utf8Status::Invalid) {
        EXPECT_EQ(d.length, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode, testing::Values(
    Utf8Case{"ascii", "a", Utf8Status::Complete, U'a', 1},
    Utf8Case{"two_bytes", "\xC3\xA9", Utf8Status::Complete, U'\u00E9', 2},
    Utf8Case{"three_bytes", "\xE2\x95\x90", Utf8Status::Complete, U'\u2550', 3},
    Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", Utf8Status::Complete, U'\U0001F600', 4},
    Utf8Case{"cut_after_lead", "\xE2", Utf8Status::NeedMore, 0, 0},
    Utf8Case{"cut_after_two", "\xE2\x95", Utf8Status::NeedMore, 0, 0},
    Utf8Case{"lone_continuation", "\x80", Utf8Status::Invalid, 0, 1},
    Utf8Case{"overlong_two", "\xC0\xAF", Utf8Status::Invalid, 0, 1},
    Utf8Case{"overlong_three", "\xE0\x80\xAF", Utf8Status::Invalid, 0, 1},
    Utf8Case{"surrogate", "\xED\xA0\x80", Utf8Status::Invalid, 0, 1},
    Utf8Case{"past_max", "\xF4\x90\x80\x80", Utf8Status::Invalid, 0, 1},
    Utf8Case{"bad_continuation", "\xC3\x41", Utf8Status::Invalid, 0, 1}),
    [](const testing::TestParamInfo<Utf8Case>& param_info) { return std::string(param_info.param.name); });

TEST(Utf8, EncodeThenDecodeGivesTheCodePointBack) {
    for (char32_t c : {U'\0', U'~', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        char out[4];
        const std::size_t n = encode_utf8(c, out);
        const Utf8Decoded d = decode_utf8(out, n);
        ASSERT_EQ(d.status, Utf8Status::Complete) << static_cast<unsigned>(c);
        EXPECT_EQ(d.code_point, c);
        EXPECT_EQ(d.length, n);
    }
}

TEST(Decimal, DigitsOfNumbers) {
    for (auto [n, text] : {std::pair{0, "0"}, {7, "7"}, {80, "80"}, {100, "100"}, {255, "255"}, {2147483647, "2147483647"}, {-5, "0"}}) {
        char out[decimal_max_digits];
        EXPECT_EQ(std::string_view(out, format_decimal(n, out)), text);
    }
}

TEST(LooksErased, OnlyDefaultBackgroundBlanks) {
    EXPECT_TRUE(looks_erased(Cell{' ', normal_attr}));
    EXPECT_TRUE(looks_erased(Cell{0, emphasis_attr}));
    EXPECT_FALSE(looks_erased(Cell{' ', reverse_attr}));
    EXPECT_FALSE(looks_erased(Cell{'x', normal_attr}));
}

}  // namespace
