// A program's tour played on a terminal host, screen by screen: first on
// plain tmux against the model's screens, then on another host against what
// plain tmux showed. Screens are compared as parsed cells, since hosts
// re-encode the escape sequences they pass on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "tmux_session.h"
#include "tour.h"

// What a test needs of a host: type a key, wait for a screen.
struct HostDriver {
    std::function<void(const Key&)> send;
    std::function<bool(const std::function<bool(const TermScreen&)>&, double)> wait_for;
};

HostDriver tmux_driver(TmuxSession& t);

// How two screens are compared: glyphs and the shown cursor always;
// colours, reverse and bold only where the host shows them.
enum class Compare { GlyphsOnly, GlyphsAndColours };

// Plays the tour on plain tmux, waiting for each model screen in turn, and
// returns what tmux showed at each. On a screen that never appears, returns
// fewer screens and says why in `failure`.
std::vector<TermScreen> play_against_model(const HostDriver& host, const Tour& tour, std::string& failure);

// Plays the tour on a host, waiting at each step for the screen plain tmux
// showed. Returns false at the first screen that never appears, with the
// difference in `failure`.
bool play_against_reference(const HostDriver& host, const Tour& tour, const std::vector<TermScreen>& reference,
                            Compare how, std::string& failure);

// The cells where two screens differ, for a failure message.
std::string screen_difference(const TermScreen& want, const TermScreen& got, Compare how);
