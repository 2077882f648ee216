// After start-up the programs allocate nothing on the heap while they run,
// rendering included, apart from a menu entry too long for the string's
// own buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "chapter_screens.h"
#include "quiet_io.h"
#include "summary_pages.h"
#include "treatment_menu.h"

namespace {

std::vector<Key> tour_keys(const std::string& extra_entry) {
    std::vector<Key> keys;
    auto type = [&](const std::string& text) {
        for (char c : text) keys.push_back(text_key(static_cast<unsigned char>(c)));
        keys.push_back(plain_key(KeyCode::Enter));
    };
    for (const TreatmentSection& s : treatment_sections) {
        type(std::string(s.code));
        for (std::size_t k = 0; k < s.pages.size(); ++k) keys.push_back(text_key(' '));
    }
    type("x");
    keys.push_back(text_key(' '));
    if (!extra_entry.empty()) {
        type(extra_entry);
        keys.push_back(text_key(' '));
    }
    type("q");
    return keys;
}

TEST(Allocations, TheCounterSeesNewAndMalloc) {
    const std::size_t before = allocation_count();
    int* volatile n = new int(1);
    void* volatile p = std::malloc(10);
    EXPECT_EQ(allocation_count() - before, 2u);
    std::free(p);
    delete n;
}

TEST(Allocations, NoneWhileRemediesRuns) {
    const std::vector<Key> keys = tour_keys("");
    RenderingIo io(keys);
    Console con;
    con.io = &io;
    const std::size_t before = allocation_count();
    run_treatment_menu(con);
    EXPECT_EQ(allocation_count() - before, 0u);
    EXPECT_EQ(io.keys_used(), keys.size());
}

TEST(Allocations, OnlyALongMenuEntryAllocates) {
    const std::vector<Key> keys = tour_keys(std::string(200, 'w'));
    RenderingIo io(keys);
    Console con;
    con.io = &io;
    const std::size_t before = allocation_count();
    run_treatment_menu(con);
    EXPECT_LE(allocation_count() - before, 1u);
}

TEST(Allocations, NoneWhileRecapShowsItsPages) {
    const std::vector<Key> keys(4, text_key(' '));
    RenderingIo io(keys);
    Console con;
    con.io = &io;
    const std::size_t before = allocation_count();
    for (const Page& page : summary_pages) show_page(con, page);
    EXPECT_EQ(allocation_count() - before, 0u);
}

}  // namespace
