// The summary chapter: a straight run of title screen and four pages.
#include "summary.h"

#include "chapter_screens.h"
#include "summary_pages.h"

void run_recap(Console& con) {
    show_title_screen(con, 5, "   SUMMARY   ", 25);
    for (const Page& page : summary_pages) show_page(con, page);
}
