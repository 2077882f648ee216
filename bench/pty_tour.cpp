// Tours on a pty.
#include "pty_tour.h"

#include <string_view>
#include <vector>

#include "bench_rows.h"
#include "pty_program.h"
#include "tour.h"

namespace {

constexpr const char* title_marker = "P R O G R A M";

// Characters as themselves, Enter as CR.
std::string key_bytes(const std::vector<Key>& keys) {
    std::string bytes;
    for (const Key& k : keys) bytes += k.code == KeyCode::Enter ? '\r' : static_cast<char>(k.value);
    return bytes;
}

// A frame is complete when nothing more arrives for this long.
constexpr int frame_quiet_ms = 40;

}  // namespace

std::string tour_keys(const char* name) {
    if (std::string_view(name) != "remedies") return "     ";
    std::string keys = " ";
    keys += key_bytes(menu_tour_keys());
    return keys;
}

PtyTour pty_tour(const char* name, bool repeats, const std::function<void(pid_t)>& before_last_key) {
    const std::string keys = tour_keys(name);
    PtyProgram p;
    pty_start(p, {program(name)}, false, repeats);
    pty_read_until(p, title_marker);
    pty_drain(p, 100);  // the probe and its answer
    // Key by key, each frame waited for, as a user reads each screen: keys
    // typed ahead are applied together, before one frame.
    for (char k : keys.substr(0, keys.size() - 1)) {
        pty_write(p, std::string_view(&k, 1));
        pty_drain(p, frame_quiet_ms);
    }
    pty_drain(p, 500);
    if (before_last_key) before_last_key(p.pid);
    pty_write(p, keys.substr(keys.size() - 1));
    pty_drain(p, 200);
    pty_finish(p);
    return {p.bytes, p.probe.probes()};
}
