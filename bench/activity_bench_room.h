// A shipped scene opened as the runner opens it, for the activities'
// benchmarks: the game's types, the content folder, a data folder of its own,
// frames with one finger, and the software renderer's picture of a frame.
#pragma once

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/world_painter.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "session.h"
#include "shipped_game.h"

namespace bench {

class ActivityRoom {
  public:
    explicit ActivityRoom(const std::string& scene)
        : data_(std::filesystem::temp_directory_path() / ("lantern-bench-" + scene)) {
        std::filesystem::remove_all(data_);
        session_ = openShippedGame(scene, data_);
        ok_ = session_ != nullptr;
    }
    ~ActivityRoom() {
        session_.reset();
        std::filesystem::remove_all(data_);
    }
    bool ok() const { return ok_; }
    engine::World& world() { return session_->world(); }

    void frame(std::vector<engine::Touch> touches = {}) {
        engine::FrameInput f;
        f.touches = std::move(touches);
        session_->step(f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    engine::Vec2 screenOf(engine::Vec3 p) { return world().render().worldToScreen(p); }
    // A frame of the held finger moved to `at`; the event log is emptied now
    // and then, so a long run does not measure its growth.
    void moveFinger(engine::Vec2 at) {
        frame({{0, engine::TouchPhase::Moved, at}});
        if ((++moves_ & 1023) == 0)
            world().events().clear();
    }
    // Drawing frames by the software renderer at 1200 x 800, `each` stepping
    // the game in between; the textures are made before the clock starts.
    template <class Step>
    void drawEachFrame(benchmark::State& state, Step each) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            state.SkipWithError("no software renderer");
            return;
        }
        {
            engine::sdl::WorldPainter painter(renderer, LANTERN_CONTENT_DIR);
            for (int i = 0; i < 8; ++i) {  // every look drawn once
                painter.paint(world());
                SDL_RenderFlush(renderer);
            }
            for (auto _ : state) {
                state.PauseTiming();
                each();
                state.ResumeTiming();
                painter.paint(world());
                SDL_RenderFlush(renderer);
            }
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

  private:
    std::filesystem::path data_;
    std::unique_ptr<Session> session_;
    bool ok_ = false;
    int moves_ = 0;
};

// The state a busy-room benchmark keeps: its room, where the finger holds on,
// and a frame count that drives the finger's path.
struct BusyRoom {
    explicit BusyRoom(const std::string& scene) : room(scene) {}
    // The scene loaded and its first frames run (the shelf closed, the fader in).
    bool settled() {
        if (!room.ok())
            return false;
        room.frames(80);
        return true;
    }
    ActivityRoom room;
    engine::Vec2 grip;
    int n = 0;
};

// A room at its busiest moment: `setUp()` brings it there (false when the
// scene is not as expected), `step()` plays one more frame of it, `room` is
// its ActivityRoom. The two measures: the frame's game logic, and the frame
// drawn by the software renderer.
template <class Busy>
void gameFrames(benchmark::State& state) {
    Busy busy;
    if (!busy.setUp()) {
        state.SkipWithError("the scene is not as expected");
        return;
    }
    for (auto _ : state)
        busy.step();
}
template <class Busy>
void drawnFrames(benchmark::State& state) {
    Busy busy;
    if (!busy.setUp()) {
        state.SkipWithError("the scene is not as expected");
        return;
    }
    busy.room.drawEachFrame(state, [&] { busy.step(); });
}

}  // namespace bench
