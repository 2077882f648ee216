// Both programs' tours through the places people run terminal programs:
// GNU screen inside tmux (TMUX inherited, and as xterm-256color), mosh on
// loopback, a tmux pane that does not say it is tmux, TERM=vt100, a plain
// VT100 and xterm.js (VS Code's terminal) in headless Chromium. Each must
// show, screen for screen, what plain tmux shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "cp437.h"
#include "e2e_helpers.h"
#include "host_tour.h"
#include "launcher.h"
#include "model_utf8.h"
#include "vt100_host.h"
#include "vterm_host.h"
#include "xterm_js_host.h"

namespace {

using e2e::TempDir;

enum class Host {
    ScreenInheritingTmux,  // screen started in a tmux pane: TMUX is still set
    ScreenAsXterm,         // screen -T xterm-256color, TMUX not set
    Mosh,                  // mosh-server runs the program, mosh-client shows it in tmux
    TmuxAsXterm,           // TERM=xterm-256color and no TMUX, as in a pane reached over ssh
    TmuxAsVt100,           // TERM=vt100 in tmux
    Vt100,                 // a terminal that knows what a VT100 knows, TERM=vt100
    Vt100NamedXtermInTmux,  // the same terminal, with TERM and TMUX naming far more capable ones
    XtermJs,                // xterm.js in headless Chromium, answering the program itself
    XtermJsLateReplies,     // the same, its replies 300 ms late, as over a slow link
    XtermJsVeryLateReplies, // the same, its replies 1.5 s late
    Libvterm                // libvterm (the terminal inside Neovim), answering the program itself
};

struct HostCase {
    Host host;
    const char* program;
};

std::string host_name(Host h) {
    switch (h) {
        case Host::ScreenInheritingTmux: return "ScreenInheritingTmux";
        case Host::ScreenAsXterm: return "ScreenAsXterm";
        case Host::Mosh: return "Mosh";
        case Host::TmuxAsXterm: return "TmuxAsXterm";
        case Host::TmuxAsVt100: return "TmuxAsVt100";
        case Host::Vt100: return "Vt100";
        case Host::Vt100NamedXtermInTmux: return "Vt100NamedXtermInTmux";
        case Host::XtermJs: return "XtermJs";
        case Host::XtermJsLateReplies: return "XtermJsLateReplies";
        case Host::XtermJsVeryLateReplies: return "XtermJsVeryLateReplies";
        case Host::Libvterm: return "Libvterm";
    }
    return "";
}

void PrintTo(const HostCase& c, std::ostream* os) { *os << host_name(c.host) << " " << c.program; }

// The program, then its status in `dir`, then a terminal left as the program
// left it: no prompt, no echo, nothing drawn over the last screen.
std::string hold_after(const TempDir& dir, const std::string& program) {
    return program_path(program) + "; echo $? > " + dir.file("rc") + "; stty -echo; exec cat > /dev/null";
}

std::string sh_quoted(const std::string& s) { return "'" + s + "'"; }

// A GNU screen with nothing of its own on the screen, which ends with its
// window instead of detaching when its terminal goes.
std::string screen_command(const TempDir& dir, const std::string& options, const std::string& inner) {
    std::FILE* rc = std::fopen(dir.file("screenrc").c_str(), "w");
    std::fputs("startup_message off\nvbell off\nautodetach off\nmsgwait 0\n", rc);
    std::fclose(rc);
    mkdir(dir.file("screens").c_str(), 0700);
    return "SCREENDIR=" + dir.file("screens") + " screen -c " + dir.file("screenrc") + " " + options + " sh -c " +
           sh_quoted(inner);
}

// A mosh server on loopback running `inner`, ended with the test.
struct MoshServer {
    int port = 0;
    std::string key;
    pid_t pid = -1;

    MoshServer(const TempDir& dir, const std::string& inner) {
        // The server's parent prints the port and key and leaves a detached
        // server behind; its output goes to a file, so nothing waits on it.
        std::string out = dir.file("mosh-server");
        std::string cmd = "env -u TMUX LC_ALL=C.UTF-8 LANG=C.UTF-8 mosh-server new -c 256 -i 127.0.0.1 -p 60001:60999 -- sh -c " +
                          sh_quoted(inner) + " > " + out + " 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        std::stringstream lines(e2e::read_file(out));
        std::string line;
        while (std::getline(lines, line)) {
            char k[64];
            if (std::sscanf(line.c_str(), "MOSH CONNECT %d %63s", &port, k) == 2) key = k;
            std::sscanf(line.c_str(), "[mosh-server detached, pid = %d]", &pid);
        }
    }
    ~MoshServer() {
        if (pid > 0) kill(pid, SIGTERM);
    }
    bool running() const { return port > 0 && !key.empty() && pid > 0; }
    std::string client_command() const {
        return "MOSH_KEY=" + key + " MOSH_PREDICTION_DISPLAY=never mosh-client 127.0.0.1 " + std::to_string(port);
    }
};

// Keys as a terminal sends them: Enter as a carriage return, text as UTF-8.
std::string typed_bytes(const Key& key) {
    if (key.code == KeyCode::Enter) return "\r";
    return utf8_of(static_cast<char32_t>(key.value));
}

// A driver for any host that takes typed bytes and waits on its screen.
template <class Host>
HostDriver typing_driver(Host& h) {
    HostDriver d;
    d.send = [&h](const Key& key) { h.type(typed_bytes(key)); };
    d.wait_for = [&h](const std::function<bool(const TermScreen&)>& pred, double timeout_s) {
        return h.wait_for(pred, timeout_s);
    };
    return d;
}

class TerminalHosts : public ::testing::TestWithParam<HostCase> {};

TEST_P(TerminalHosts, TourShowsWhatPlainTmuxShows) {
    const HostCase c = GetParam();
    const bool needs_screen = c.host == Host::ScreenInheritingTmux || c.host == Host::ScreenAsXterm;
    const bool on_xterm_js =
        c.host == Host::XtermJs || c.host == Host::XtermJsLateReplies || c.host == Host::XtermJsVeryLateReplies;
    std::string missing;
    if (needs_screen) missing = missing_tool("screen", "screen");
    if (c.host == Host::Mosh) {
        missing = missing_tool("mosh-server", "mosh");
        if (missing.empty()) missing = missing_tool("mosh-client", "mosh");
    }
    if (on_xterm_js) missing = xterm_js_missing();
    if (c.host == Host::Libvterm && !vterm_built) missing = "libvterm was not found at configure (package libvterm-dev)";
    if (!missing.empty()) GTEST_SKIP() << missing;

    const Tour tour = program_tour(c.program);
    std::vector<TermScreen> reference;
    {
        TempDir dir;
        TmuxSession plain(hold_after(dir, c.program));
        std::string failure;
        reference = play_against_model(tmux_driver(plain), tour, failure);
        ASSERT_EQ(reference.size(), tour.screens.size()) << failure;
    }

    TempDir dir;
    const std::string inner = hold_after(dir, c.program);
    std::unique_ptr<MoshServer> mosh;
    std::unique_ptr<TmuxSession> tmux;
    std::unique_ptr<Vt100Host> vt100;
    std::unique_ptr<XtermJsHost> xterm_js;
    std::unique_ptr<VtermHost> vterm;
    switch (c.host) {
        case Host::ScreenInheritingTmux:
            tmux = std::make_unique<TmuxSession>(screen_command(dir, "", inner));
            break;
        case Host::ScreenAsXterm:
            tmux = std::make_unique<TmuxSession>("env -u TMUX " + screen_command(dir, "-T xterm-256color", inner));
            break;
        case Host::Mosh:
            mosh = std::make_unique<MoshServer>(dir, inner);
            ASSERT_TRUE(mosh->running()) << e2e::read_file(dir.file("mosh-server"));
            tmux = std::make_unique<TmuxSession>(mosh->client_command());
            break;
        case Host::TmuxAsXterm:
            tmux = std::make_unique<TmuxSession>("env -u TMUX TERM=xterm-256color sh -c " + sh_quoted(inner));
            break;
        case Host::TmuxAsVt100:
            tmux = std::make_unique<TmuxSession>("env TERM=vt100 sh -c " + sh_quoted(inner));
            break;
        case Host::Vt100:
            vt100 = std::make_unique<Vt100Host>(inner, std::vector<std::string>{"TERM=vt100", "LC_ALL=C.UTF-8"});
            break;
        case Host::Vt100NamedXtermInTmux:
            vt100 = std::make_unique<Vt100Host>(
                inner, std::vector<std::string>{"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0", "LC_ALL=C.UTF-8"});
            break;
        case Host::XtermJs:
        case Host::XtermJsLateReplies:
        case Host::XtermJsVeryLateReplies:
            xterm_js = std::make_unique<XtermJsHost>(
                inner, std::vector<std::string>{"TERM=xterm-256color", "TMUX", "LC_ALL=C.UTF-8", "LANG=C.UTF-8"},
                c.host == Host::XtermJsLateReplies ? 300 : c.host == Host::XtermJsVeryLateReplies ? 1500 : 0);
            ASSERT_TRUE(xterm_js->ok()) << "xterm.js did not start";
            break;
        case Host::Libvterm:
            vterm = std::make_unique<VtermHost>(
                inner, std::vector<std::string>{"TERM=xterm-256color", "TMUX", "LC_ALL=C.UTF-8", "LANG=C.UTF-8"});
            break;
    }
    const HostDriver driver = vt100      ? typing_driver(*vt100)
                              : xterm_js ? typing_driver(*xterm_js)
                              : vterm    ? typing_driver(*vterm)
                                         : tmux_driver(*tmux);
    // A VT100 shows no colours; every other host passes them on.
    const Compare how = vt100 ? Compare::GlyphsOnly : Compare::GlyphsAndColours;
    std::string failure;
    const bool same = play_against_reference(driver, tour, reference, how, failure);
    if (vt100) {
        EXPECT_EQ(vt100->repeats_ignored(), 0) << "the repeat sequence was sent to a terminal that never proved it";
    }
    if (vterm) {
        // Repeats that end in the last column, which libvterm 0.1.4 gets wrong.
        RecordProperty("repeats_mended", vterm->repeats_mended());
        std::printf("libvterm: %d repeat(s) ending in the last column passed on mended\n", vterm->repeats_mended());
    }
    ASSERT_TRUE(same) << failure;
    EXPECT_TRUE(driver.wait_for([&](const TermScreen&) { return e2e::read_file(dir.file("rc")) == "0\n"; }, 15))
        << "status: " << e2e::read_file(dir.file("rc"));
}

std::vector<HostCase> all_cases() {
    std::vector<HostCase> cases;
    for (Host h : {Host::ScreenInheritingTmux, Host::ScreenAsXterm, Host::Mosh, Host::TmuxAsXterm, Host::TmuxAsVt100,
                   Host::Vt100, Host::Vt100NamedXtermInTmux, Host::XtermJs,
                   Host::XtermJsLateReplies, Host::XtermJsVeryLateReplies, Host::Libvterm})
        for (const char* program : {"remedies", "recap"}) cases.push_back({h, program});
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<HostCase>& param_info) {
    return host_name(param_info.param.host) + "_" + param_info.param.program;
}

INSTANTIATE_TEST_SUITE_P(, TerminalHosts, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
