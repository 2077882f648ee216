// Plain text on standard output.
#include "plain_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "text_out.h"

namespace {

// Empty until used, and so in zero-filled memory (see line_console.cpp).
std::optional<TextOut> text_out;

}  // namespace

int write_plain_text(const char* program_name, void (*write_chapter)(LineSink& out)) {
    text_out.emplace();
    text_out->start(STDOUT_FILENO);
    write_chapter(*text_out);
    if (text_out->flush()) return 0;
    if (text_out->error() != EPIPE) {
        // "<program>: standard output: <reason>"
        const char* parts[] = {program_name, ": standard output: ", std::strerror(text_out->error()), "\n"};
        for (const char* part : parts) write_all(STDERR_FILENO, part, std::strlen(part));
    }
    return 1;
}
