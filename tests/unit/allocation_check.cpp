// After start-up the programs allocate nothing on the heap while they run,
// rendering and menu entries of any length included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "chapter_screens.h"
#include "rendering_io.h"
#include "tour.h"
#include "summary_pages.h"
#include "treatment_menu.h"

namespace {

// Heap allocations made while `run` draws and waits with keys from `keys`.
template <typename Run>
std::size_t allocations_during(const std::vector<Key>& keys, Run run) {
    RenderingIo io(keys);
    Console con;
    con.io = &io;
    const std::size_t before = allocation_count();
    run(con);
    const std::size_t made = allocation_count() - before;
    EXPECT_EQ(io.keys_used(), keys.size());
    return made;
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
    EXPECT_EQ(allocations_during(menu_tour_keys(), run_treatment_menu), 0u);
}

TEST(Allocations, NoneForAMenuEntryOfManyCharacters) {
    EXPECT_EQ(allocations_during(menu_tour_keys(std::string(200, 'w')), run_treatment_menu), 0u);
}

TEST(Allocations, NoneWhileRecapShowsItsPages) {
    const auto show_pages = [](Console& con) {
        for (const Page& page : summary_pages) show_page(con, page);
    };
    EXPECT_EQ(allocations_during(std::vector<Key>(4, text_key(' ')), show_pages), 0u);
}

}  // namespace
