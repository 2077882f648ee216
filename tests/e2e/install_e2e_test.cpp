// Installing puts both programs and their manual pages under the prefix, and
// the manual pages render without warnings; the two diary forms land in the
// documentation folder as plain ASCII, and the summary's manual page names them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "e2e_helpers.h"
#include "launcher.h"

namespace {

// Runs a shell command; returns what it wrote to both streams.
std::string shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}

TEST(Install, ProgramsAndManualPages) {
    for (const char* tool : {"groff", "man"}) {
        if (!tool_on_path(tool)) GTEST_SKIP() << tool << " is not installed: the manual pages cannot be checked";
    }
    e2e::TempDir dir;
    int status = 0;
    std::string log = shell("cmake --install '" GUIDE_BIN_DIR "' --prefix '" + dir.path + "'", &status);
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"remedies", "recap"}) {
        struct stat st {};
        std::string bin = dir.file(std::string("bin/") + name);
        ASSERT_EQ(stat(bin.c_str(), &st), 0) << bin;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << bin;
        std::string page = dir.file(std::string("share/man/man1/") + name + ".1");
        ASSERT_TRUE(e2e::file_exists(page)) << page;
        std::string warnings = shell("groff -man -ww -Tutf8 -z '" + page + "'", &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(warnings, "") << page;
        std::string text = shell("MANWIDTH=80 man -l '" + page + "'", &status);
        EXPECT_EQ(status, 0) << text;
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "EXIT STATUS"})
            EXPECT_NE(text.find(section), std::string::npos) << name << " lacks " << section;
    }
}

TEST(Install, DiaryFormsInTheDocumentationFolder) {
    e2e::TempDir dir;
    int status = 0;
    std::string log = shell("cmake --install '" GUIDE_BIN_DIR "' --prefix '" + dir.path + "'", &status);
    ASSERT_EQ(status, 0) << log;
    for (const char* name : {"HEADACHE.TXT", "TREATMNT.TXT"}) {
        const std::string installed = dir.file(std::string(GUIDE_INSTALL_DOCDIR "/") + name);
        ASSERT_TRUE(e2e::file_exists(installed)) << installed;
        const std::string text = e2e::read_file(installed);
        EXPECT_EQ(text, e2e::read_file(std::string(GUIDE_SOURCE_DIR "/docs/") + name)) << installed;
        const auto odd = std::find_if(text.begin(), text.end(),
                                      [](char c) { return c != '\n' && (c < 32 || c > 126); });
        EXPECT_EQ(odd, text.end()) << name << " holds a byte outside printable ASCII at offset "
                                   << (odd - text.begin());
        EXPECT_TRUE(!text.empty() && text.back() == '\n') << name << " does not end its last line";
    }
    const std::string manual = shell("MANWIDTH=80 man -l '" + dir.file("share/man/man1/recap.1") + "'", &status);
    const auto files = manual.find("FILES");
    ASSERT_NE(files, std::string::npos) << manual;
    for (const char* name : {"HEADACHE.TXT", "TREATMNT.TXT", GUIDE_INSTALL_DOCDIR})
        EXPECT_NE(manual.find(name, files), std::string::npos) << "the FILES section lacks " << name;
}

}  // namespace
