// The summary chapter: a straight run of title screen and four pages.
#include "summary.h"

#include "chapter_screens.h"
#include "summary_pages.h"

void run_recap(Console& con) {
    show_title_screen(con, recap_chapter, recap_subtitle, recap_subtitle_column);
    for (const Page& page : summary_pages) show_page(con, page);
}

void write_recap_text(LineSink& out) {
    write_chapter_heading(out, recap_chapter, recap_subtitle);
    write_pages_text(out, summary_pages);
}
