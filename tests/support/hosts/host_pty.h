// What every terminal host of the tests does with its pty: open it at a
// size, start a shell command on it in a session of its own, write to it,
// and end the session.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct HostPty {
    int master = -1;  // close-on-exec
    int slave = -1;   // close-on-exec; the child gets it as its standard descriptors
};

// A pty of rows x cols; throws std::runtime_error when there is none.
HostPty open_host_pty(int rows, int cols);
// `command` run by /bin/sh on the pty's slave end, with exactly `env`, as the
// leader of a session whose controlling terminal is the pty; -1 when fork fails.
pid_t launch_on_pty(const HostPty& pty, const std::string& command, const std::vector<std::string>& env);
// Ends a child that leads its own session: its whole group killed, the child
// waited for, and whatever else of the session is left reaped.
void end_host_session(pid_t child);
// Writes all of `bytes`, going on after EINTR and EAGAIN; stops at any other error.
void write_all(int fd, std::string_view bytes);

// A command on a pty of its own and a thread that passes everything it
// writes to `on_output`, under `lock`. The owner declares it after what
// on_output uses, so that the thread has stopped before those go.
class PtyHostSession {
public:
    using Output = std::function<void(std::string_view)>;

    PtyHostSession(int rows, int cols, const std::string& command, const std::vector<std::string>& env,
                   Output on_output);
    ~PtyHostSession();
    PtyHostSession(const PtyHostSession&) = delete;
    PtyHostSession& operator=(const PtyHostSession&) = delete;

    // To the program, as typed on the keyboard or answered by the terminal.
    void write(std::string_view bytes) { write_all(master_, bytes); }

    std::mutex lock;  // held while on_output runs

private:
    void read_loop();

    int master_ = -1;
    pid_t child_ = -1;
    Output on_output_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
