// A ConsoleIo that renders every screen through the real renderer and takes
// keys from a fixed script, recording nothing: what it costs is what the
// program costs.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>

#include "console.h"
#include "renderer.h"

class RenderingIo final : public ConsoleIo {
public:
    explicit RenderingIo(std::span<const Key> keys) : keys_(keys) {
        renderer.caps.rep = true;
        renderer.caps.rep_utf8 = true;
        renderer_invalidate(renderer);
    }

    Key wait_key(const ScreenModel& screen) override {
        bytes += render(renderer, screen).size();
        if (next_ >= keys_.size()) std::abort();
        return keys_[next_++];
    }
    void bell(const ScreenModel& screen) override { bytes += render(renderer, screen).size() + 1; }
    [[noreturn]] void end_program(const ScreenModel&, int) override { std::abort(); }

    std::size_t keys_used() const { return next_; }

    Renderer renderer;
    std::size_t bytes = 0;

private:
    std::span<const Key> keys_;
    std::size_t next_ = 0;
};
