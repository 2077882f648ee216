// Installing puts both programs and their manual pages under the prefix, and
// the manual pages, compressed, render without warnings and show the version
// and date; the two diary forms land in the documentation folder as plain
// ASCII beside the copyright file and NEWS, and the summary's manual page
// names them; uninstalling removes what the install made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Installs the build tree under dir. As the one component all files are in,
// so that the manifest of a user's own `cmake --install` of this tree, which
// `--target uninstall` reads, stays as it was.
void install_into(const e2e::TempDir& dir) {
    int status = 0;
    const std::string log =
        shell("cmake --install '" GUIDE_BIN_DIR "' --component Unspecified --prefix '" + dir.path + "'", &status);
    ASSERT_EQ(status, 0) << log;
}

// gzip -9n: no file name and no time stamp in the header, so a rebuild gives
// the same bytes.
void expect_reproducible_gzip(const std::string& path) {
    const std::string bytes = e2e::read_file(path);
    ASSERT_GE(bytes.size(), 10u) << path;
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << path << " is not gzip";
    constexpr char name_flag = 0x08;
    EXPECT_EQ(bytes[3] & name_flag, 0) << path << " records a file name";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << path << " records a time stamp";
}

TEST(Install, ProgramsAndManualPages) {
    for (const char* tool : {"groff", "man"}) {
        const std::string package = std::string(tool) == "man" ? "man-db" : "groff-base";
        if (std::string why = missing_tool(tool, package); !why.empty()) GTEST_SKIP() << why;
    }
    e2e::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(install_into(dir));
    int status = 0;
    for (const char* name : {"remedies", "recap"}) {
        struct stat st {};
        std::string bin = dir.file(std::string("bin/") + name);
        ASSERT_EQ(stat(bin.c_str(), &st), 0) << bin;
        EXPECT_TRUE(st.st_mode & S_IXUSR) << bin;
        std::string page = dir.file(std::string("share/man/man1/") + name + ".1.gz");
        ASSERT_TRUE(e2e::file_exists(page)) << page;
        expect_reproducible_gzip(page);
        std::string warnings = shell("gzip -dc '" + page + "' | groff -man -ww -Tutf8 -z", &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(warnings, "") << page;
        std::string text = shell("MANWIDTH=80 man -l '" + page + "'", &status);
        EXPECT_EQ(status, 0) << text;
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "EXIT STATUS"})
            EXPECT_NE(text.find(section), std::string::npos) << name << " lacks " << section;
        const std::string footer = "Headache guide " GUIDE_VERSION;
        const auto at = text.rfind(footer);
        ASSERT_NE(at, std::string::npos) << name << "'s footer lacks the version:\n" << text;
        EXPECT_NE(text.find(GUIDE_RELEASE_DATE, at), std::string::npos) << name << "'s footer lacks the date";
    }
}

TEST(Install, DiaryFormsInTheDocumentationFolder) {
    if (std::string why = missing_tool("man", "man-db"); !why.empty()) GTEST_SKIP() << why;
    e2e::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(install_into(dir));
    int status = 0;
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
    const std::string manual = shell("MANWIDTH=80 man -l '" + dir.file("share/man/man1/recap.1.gz") + "'", &status);
    const auto files = manual.find("FILES");
    ASSERT_NE(files, std::string::npos) << manual;
    for (const char* name : {"HEADACHE.TXT", "TREATMNT.TXT", GUIDE_INSTALL_DOCDIR})
        EXPECT_NE(manual.find(name, files), std::string::npos) << "the FILES section lacks " << name;
}

// The record of releases is the plain NEWS; the Debian changelog made from
// it goes into the .deb alone, so a distribution's own is the only one.
TEST(Install, CopyrightAndNewsInTheDocumentationFolder) {
    e2e::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(install_into(dir));
    const std::string docs = dir.file(GUIDE_INSTALL_DOCDIR "/");
    EXPECT_EQ(e2e::read_file(docs + "copyright"), e2e::read_file(GUIDE_SOURCE_DIR "/packaging/copyright"));
    EXPECT_EQ(e2e::read_file(docs + "NEWS"), e2e::read_file(GUIDE_SOURCE_DIR "/NEWS"));
    EXPECT_FALSE(e2e::file_exists(docs + "changelog.gz")) << "a Debian changelog installed upstream";
}

// The programs carry no compiler or linker notes once installed.
TEST(Install, ProgramsWithoutNoteSections) {
    if (std::string why = missing_tool("readelf", "binutils"); !why.empty()) GTEST_SKIP() << why;
    e2e::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(install_into(dir));
    for (const char* name : {"remedies", "recap"}) {
        int status = 0;
        const std::string sections = shell("readelf -W -S '" + dir.file(std::string("bin/") + name) + "'", &status);
        ASSERT_EQ(status, 0) << sections;
        for (const char* section : {" .comment ", " .note "})
            EXPECT_EQ(sections.find(section), std::string::npos) << name << " keeps " << section;
    }
}

// Uninstalling removes every file the install put in place and the folders
// it made, here all of them but one that was there before, emptied. The
// manifest and the folder record are made here from what was installed: the
// build tree's are shared by the tests running beside.
TEST(Install, UninstallLeavesOnlyWhatWasThere) {
    e2e::TempDir dir;
    const std::string before = dir.file("share/doc");
    std::filesystem::create_directories(before);
    ASSERT_NO_FATAL_FAILURE(install_into(dir));
    e2e::TempDir scratch;
    const std::string manifest = scratch.file("install_manifest.txt");
    const std::string folders = scratch.file("install_folders.txt");
    {
        std::ofstream files_out(manifest);
        std::ofstream folders_out(folders);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
            if (!entry.is_directory()) files_out << entry.path().string() << '\n';
            else if (entry.path() != before && entry.path() != dir.file("share")) folders_out << entry.path().string() << '\n';
        }
    }
    int status = 0;
    const std::string log = shell("cmake -DMANIFEST='" + manifest + "' -DFOLDERS='" + folders + "' -P '" GUIDE_SOURCE_DIR
                                  "/cmake/uninstall.cmake'", &status);
    ASSERT_EQ(status, 0) << log;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) left.push_back(entry.path());
    const std::vector<std::string> expected = {dir.file("share"), before};
    EXPECT_EQ(left, expected) << "left behind: " << testing::PrintToString(left);
}

}  // namespace
