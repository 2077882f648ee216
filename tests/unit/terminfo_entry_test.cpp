// The cursor addressing answer of compiled terminfo entries, on small
// entries built byte by byte.
#include "terminfo_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "terminfo_fixture.h"

namespace {

namespace tf = terminfo_fixture;

struct EntryCase {
    const char* name;
    tf::Entry entry;
    CursorAddressing expected;
    std::size_t cut = 0;  // bytes cut off the end
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

tf::Entry with(tf::Entry e, void (*change)(tf::Entry&)) {
    change(e);
    return e;
}

const EntryCase entry_cases[] = {
    {"legacy with cup", tf::Entry{}, CursorAddressing::Addressable},
    {"extended numbers with cup", with({}, [](tf::Entry& e) { e.magic = tf::extended; }), CursorAddressing::Addressable},
    {"names and booleans of odd length: the pad byte",
     with({}, [](tf::Entry& e) { e.names = "odd"; e.booleans = 3; }), CursorAddressing::Addressable},
    {"no booleans or numbers", with({}, [](tf::Entry& e) { e.booleans = 0; e.numbers = 0; }),
     CursorAddressing::Addressable},
    {"legacy without cup", with({}, [](tf::Entry& e) { e.cup = nullptr; }), CursorAddressing::Missing},
    {"extended numbers without cup", with({}, [](tf::Entry& e) { e.magic = tf::extended; e.cup = nullptr; }),
     CursorAddressing::Missing},
    {"cup cancelled", with({}, [](tf::Entry& e) { e.cup = nullptr; e.cup_marker = tf::cancelled; }),
     CursorAddressing::Missing},
    {"cup empty", with({}, [](tf::Entry& e) { e.cup = ""; }), CursorAddressing::Missing},
    {"too few strings to hold cup", with({}, [](tf::Entry& e) { e.strings = 10; e.cup = nullptr; }),
     CursorAddressing::Missing},
    {"cup past the table", with({}, [](tf::Entry& e) { e.cup = nullptr; e.cup_marker = 400; }),
     CursorAddressing::Unknown},
    {"not a compiled entry", with({}, [](tf::Entry& e) { e.magic = 0x1234; }), CursorAddressing::Unknown},
    {"cut short in the table", tf::Entry{}, CursorAddressing::Unknown, 3},
    {"only part of the header", tf::Entry{}, CursorAddressing::Unknown, 80},
};

class TerminfoEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(TerminfoEntry, AnswersWhetherTheCursorCanBeAddressed) {
    const EntryCase& c = GetParam();
    std::vector<std::uint8_t> b = tf::bytes(c.entry);
    ASSERT_LT(c.cut, b.size() + 1);
    b.resize(c.cut >= b.size() ? 6 : b.size() - c.cut);
    EXPECT_EQ(terminfo_cursor_addressing(b.data(), b.size()), c.expected);
}

// A case's name as a test name: words joined by underscores.
std::string case_name(const testing::TestParamInfo<EntryCase>& param_info) {
    std::string out;
    for (const char* p = param_info.param.name; *p != 0; ++p) {
        const bool word = std::isalnum(static_cast<unsigned char>(*p)) != 0;
        if (word) out += *p;
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out;
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoEntry, testing::ValuesIn(entry_cases), case_name);

TEST(TerminfoEntry, NoBytesNoAnswer) {
    EXPECT_EQ(terminfo_cursor_addressing(nullptr, 0), CursorAddressing::Unknown);
}

}  // namespace
