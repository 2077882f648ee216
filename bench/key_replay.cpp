// The floor a key's answer can reach on a pty: a program that does nothing
// but write, for each key it reads, the bytes the guide wrote for that key,
// in one write, under the guide's tty mode.
//
// Usage: guide_key_replay [--poll] RECORDING. The recording is a list of
// answers, each as its length in decimal, a newline and its bytes; the
// answers are given in turn, one per key byte read, from the first again
// after the last. With --poll each read waits in poll first, on the input
// and on a pipe, as the guide waits for keys and for its signals: the cost
// of that third system call per key.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t read_chunk = 4096;

std::vector<std::string> load(const char* path) {
    std::vector<std::string> answers;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return answers;
    std::size_t len = 0;
    while (std::fscanf(f, "%zu", &len) == 1 && std::fgetc(f) == '\n') {
        std::string bytes(len, '\0');
        if (std::fread(bytes.data(), 1, len, f) != len) break;
        answers.push_back(std::move(bytes));
    }
    std::fclose(f);
    return answers;
}

// The guide's mode where the keyboard is the tty: raw keys, no echo, no
// output processing, one byte completes a read.
termios program_mode(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace

int main(int argc, char** argv) {
    const bool poll_first = argc == 3 && std::strcmp(argv[1], "--poll") == 0;
    if (argc != (poll_first ? 3 : 2)) return 2;
    const std::vector<std::string> answers = load(argv[argc - 1]);
    if (answers.empty()) return 2;
    int wake[2] = {-1, -1};
    if (poll_first && pipe(wake) != 0) return 2;
    termios saved{};
    const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        const termios mode = program_mode(saved);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    std::string out;
    out.reserve(1 << 16);
    std::size_t next = 0;
    char keys[read_chunk];
    for (;;) {
        if (poll_first) {
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) break;
        }
        const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
        if (n <= 0) break;
        out.clear();
        for (ssize_t k = 0; k < n; ++k) {
            out += answers[next];
            next = (next + 1) % answers.size();
        }
        const char* p = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t w = write(STDOUT_FILENO, p, left);
            if (w <= 0) break;
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
