// The back end on a bare pseudo-terminal, where every byte can be counted
// and the far end answers only what the test lets it: the repeat probe,
// output that stalls, window-signal bursts, bell bursts.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "pty_child.h"
#include "tmux_session.h"

namespace {

const std::string title_prompt = "P R E S S   A N Y   K E Y";
const std::string menu_prompt = "Number ?";
constexpr std::size_t entry_cap = 255;

// The output with the probes taken out.
std::string without_probes(const std::string& out) {
    static const std::regex probe("\x1b\\[\\d+;1H(\xc2\xa0| )\x1b\\[b\x1b\\[6n");
    return std::regex_replace(out, probe, "");
}

bool has_repeat(const std::string& out) {
    static const std::regex repeat("\x1b\\[\\d*b");
    return std::regex_search(without_probes(out), repeat);
}

// Sends keys and waits until the program has answered them with output.
void send_and_wait(PtyChild& p, const std::string& keys) {
    const std::size_t mark = p.output.size();
    p.send(keys);
    ASSERT_TRUE(p.read_until([&](const std::string& out) { return out.size() > mark; })) << keys;
}

// From the title through section 4 (nineteen pages) and back, then quit.
void tour(PtyChild& p) {
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send(" ");
    ASSERT_TRUE(p.read_until_text(menu_prompt));
    send_and_wait(p, "4\r");
    const std::size_t section = p.output.size();
    for (int turns = 0; p.output.find(menu_prompt, section) == std::string::npos; ++turns) {
        ASSERT_LT(turns, 40) << "never back at the menu";
        send_and_wait(p, " ");
    }
    // Home and Ctrl-End clear the entry, should a turn have been one too many.
    p.send("\x1b[H\x1b[1;5Fq\r");
    int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalPtyE2E, RepeatSequenceOnlyAfterAConfirmingReply) {
    struct Case {
        ProbeReply reply;
        bool repeats;
    };
    for (Case c : {Case{ProbeReply::None, false}, Case{ProbeReply::Ignores, false}, Case{ProbeReply::Repeats, true}}) {
        PtyChild p({program_path("remedies")}, {}, 25, 80, c.reply);
        tour(p);
        const std::size_t probe_at = p.output.find("\x1b[6n");
        ASSERT_NE(probe_at, std::string::npos);
        EXPECT_LT(p.output.find(title_prompt), probe_at) << "the title comes first";
        EXPECT_EQ(count_of(p.output, "\x1b[6n"), 2U) << "one multi-byte and one ASCII probe";
        EXPECT_EQ(has_repeat(p.output), c.repeats) << static_cast<int>(c.reply);
        std::printf("tour bytes with the probe %s: %zu\n",
                    c.reply == ProbeReply::None      ? "unanswered"
                    : c.reply == ProbeReply::Ignores ? "answered without repeats"
                                                     : "answered with repeats",
                    p.output.size());
    }
}

TEST(TerminalPtyE2E, NoProbeWhereAnswersCannotComeBack) {
    // Keys from a pipe: the terminal's answers would wait for the next
    // program that reads it.
    PtyChild p({"sh", "-c", "printf ' q\\r' | " + program_path("remedies")}, {}, 25, 80, ProbeReply::Repeats);
    ASSERT_TRUE(p.read_until_text(menu_prompt));
    int status = p.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(p.output.find("\x1b[6n"), std::string::npos);
    EXPECT_EQ(p.output.find("\x1b[?7l"), std::string::npos) << "autowrap stays on";
}

TEST(TerminalPtyE2E, TerminatingSignalEndsTheProgramWhileOutputIsStalled) {
    PtyChild p({program_path("remedies")});
    const struct termios before = p.initial_mode;
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send(" ");
    ASSERT_TRUE(p.read_until_text(menu_prompt));
    // Stop reading and make the program repaint until the pty is full.
    bool stalled = false;
    for (int i = 0; i < 400 && !stalled; ++i) {
        const int unread = p.unread();
        p.resize(i % 2 ? 25 : 30, i % 2 ? 80 : 100);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        stalled = true;
        while (std::chrono::steady_clock::now() < deadline) {
            if (p.unread() > unread) {
                stalled = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_TRUE(stalled) << "the pty never filled";
    EXPECT_EQ(waitpid(p.pid, nullptr, WNOHANG), 0) << "a stalled terminal is waited for, not given up on";
    auto t0 = std::chrono::steady_clock::now();
    kill(p.pid, SIGTERM);
    int status = p.wait_exit(10.0, false);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("seconds_to_end", std::to_string(seconds));
    std::printf("SIGTERM to end with the output stalled: %.3f s\n", seconds);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_LT(seconds, 5.0) << "held by the stalled terminal";
    const struct termios after = p.mode();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(TerminalPtyE2E, WindowSignalBurstWithoutASizeChangeCostsNoRepaint) {
    PtyChild p({program_path("remedies")});
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send(" ");
    ASSERT_TRUE(p.read_until_text(menu_prompt));
    const std::size_t menu_bytes = p.output.size();
    p.send("#");
    ASSERT_TRUE(p.read_until([](const std::string& out) { return out.find('#') != std::string::npos; }));
    const std::size_t mark = p.output.size();
    for (int i = 0; i < 50; ++i) kill(p.pid, SIGWINCH);
    // The key after the signals shows once they have been acted on.
    p.send("%");
    ASSERT_TRUE(p.read_until([&](const std::string& out) { return out.find('%', mark) != std::string::npos; }));
    const std::size_t burst_bytes = p.output.size() - mark;
    RecordProperty("burst_bytes", static_cast<int>(burst_bytes));
    std::printf("50 window signals without a size change, then a typed key: %zu bytes (the title and menu drawn: %zu)\n", burst_bytes,
                menu_bytes);
    EXPECT_LE(burst_bytes, std::string("\x1b[m%").size()) << "more than the typed key was sent";
    // A real change of size still repaints everything.
    const std::size_t before_resize = p.output.size();
    p.resize(25, 100);
    ASSERT_TRUE(p.read_until([&](const std::string& out) {
        return out.find(menu_prompt, before_resize) != std::string::npos;
    }));
}

TEST(TerminalPtyE2E, KeysReadTogetherRingTheBellOncePerRead) {
    PtyChild p({program_path("remedies")});
    ASSERT_TRUE(p.read_until_text(title_prompt));
    p.send(" ");
    ASSERT_TRUE(p.read_until_text(menu_prompt));
    p.send(std::string(entry_cap, '#'));
    ASSERT_TRUE(p.read_until([](const std::string& out) { return count_of(out, "#") >= entry_cap; }));
    EXPECT_EQ(count_of(p.output, "\a"), 0U);
    // Single keys past the cap beep each.
    for (std::size_t bells = 1; bells <= 3; ++bells) {
        p.send("y");
        ASSERT_TRUE(p.read_until([&](const std::string& out) { return count_of(out, "\a") == bells; })) << bells;
    }
    // A paste past the cap: one bell for each read of it, and a read takes
    // up to a tty's input buffer (4 KiB).
    const std::size_t mark = p.output.size();
    std::thread paste([&] { p.send(std::string(10000, '#') + "\x03"); });
    bool broke = p.read_until_text("*Break*", 30);
    paste.join();
    ASSERT_TRUE(broke);
    const std::size_t paste_bells = count_of(p.output.substr(mark), "\a");
    std::printf("bells for a 10,000-character paste: %zu\n", paste_bells);
    EXPECT_GE(paste_bells, 1U);
    EXPECT_LE(paste_bells, 10001U / 4095U + 2U);
    p.send(" ");
    int status = p.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Standard output on a terminal other than the controlling one, which has
// the keys: the frames go to standard output's terminal, none to the other.
TEST(TerminalPtyE2E, FramesGoToStandardOutputWhereItIsNotTheControllingTerminal) {
    int screen = -1;
    int screen_slave = -1;
    winsize ws{25, 80, 0, 0};
    ASSERT_EQ(openpty(&screen, &screen_slave, nullptr, nullptr, &ws), 0);
    const std::string screen_path = ttyname(screen_slave);
    PtyChild keys({"sh", "-c", "exec " + program_path("remedies") + " >" + screen_path});
    std::string drawn;
    char buf[4096];
    for (int waited_ms = 0; drawn.find(title_prompt) == std::string::npos && waited_ms < 15000; waited_ms += 10) {
        pollfd ready{screen, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0) continue;
        const ssize_t n = read(screen, buf, sizeof buf);
        if (n <= 0) break;
        drawn.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(drawn.find(title_prompt), std::string::npos) << drawn;
    keys.send(" ");
    EXPECT_FALSE(keys.read_until_text(title_prompt, 0.5)) << keys.output;
    EXPECT_EQ(keys.output.find("\x1b["), std::string::npos) << keys.output;
    close(screen_slave);
    close(screen);
}

}  // namespace
