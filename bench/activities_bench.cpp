// The guided activities at their busiest, on the shipped rooms: the bathroom
// while a repair part is dragged over the panel (the broken tap spraying in
// the room and in the panel, the tub's tap running and its water rising),
// and the kitchen while a sauce bottle pours over the hot dog with a chicken
// cooking on the stove (a cooking check set in every frame it lies there).
// Each is measured as game logic (one World::step) and as one frame drawn by
// the software renderer at 1200 x 800, its looks already made.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/bathroom/activities.h"
#include "activities/kitchen/kitchen_activities.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/io/script.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "session.h"
#include "shipped_game.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Session> openRoom(const std::string& scene) {
    return bench::openShippedGame(
        scene, std::filesystem::temp_directory_path() / "lantern-bench-activities");
}

// Plays a script to its end; false when a line fails.
bool play(engine::World& world, const std::string& text) {
    engine::ParsedScript script = engine::parseScript(text);
    if (!script.ok())
        return false;
    engine::ScriptPlayer player(script.commands, kDt);
    while (!player.finished()) {
        engine::FrameInput f;
        f.deltaTime = kDt;
        std::string error;
        if (!player.nextFrame(world, f, error))
            return false;
        world.step(f);
    }
    return true;
}

void touch(engine::World& world, engine::TouchPhase phase, engine::Vec3 at) {
    engine::FrameInput f;
    f.deltaTime = kDt;
    f.touches.push_back({0, phase, world.render().worldToScreen(at)});
    world.step(f);
}

// --- the bathroom ------------------------------------------------------------------

// The repair open with the pipe ready, the tub's tap running, and the pipe
// picked up: the finger then circles beside the tap's spot.
std::unique_ptr<Session> bathroomWhileDragging() {
    std::unique_ptr<Session> s = openRoom("Bathroom");
    if (!s || !play(s->world(),
                    "wait 1\ntap \"Tub Tap\"\nwait 0.5\ntap \"Broken Tap Spot\"\nwait 1.6\n"
                    "tap \"Tap Repair/Broken Tap\"\nwait 5.1"))
        return nullptr;
    touch(s->world(), engine::TouchPhase::Began, {-5.63f, 0, 0});
    return s;
}

engine::Vec3 circling(int frame) {
    const float a = 0.05f * static_cast<float>(frame);
    return {-5 + std::cos(a), -1 + std::sin(a), 0};
}

void BM_TapRepairFrameDraggingAPart(benchmark::State& state) {
    std::unique_ptr<Session> s = bathroomWhileDragging();
    if (!s) {
        state.SkipWithError("the bathroom's repair does not get going");
        return;
    }
    int frame = 0;
    for (auto _ : state)
        touch(s->world(), engine::TouchPhase::Moved, circling(++frame));
    if (lantern::activities::bathItemsDone != 0)
        state.SkipWithError("the part was mounted: the finger strayed onto the spot");
}
BENCHMARK(BM_TapRepairFrameDraggingAPart)->Unit(benchmark::kMicrosecond);

// --- the kitchen -------------------------------------------------------------------

// A chicken on the stove for over ten seconds (its cooking checks in full
// flow), the bun and the sausage on the plate, and the yellow bottle turned
// over and squeezing along the hot dog.
std::unique_ptr<Session> kitchenWhilePouring() {
    std::unique_ptr<Session> s = openRoom("Kitchen");
    if (!s || !play(s->world(),
                    "wait 1\ndrag Chicken 4.5 -0.15 0.4\nwait 10\ntap \"Hot Dog Board\"\nwait 1.6\n"
                    "drag \"Buns (1)\" -6.2 -0.35 0.3\ndrag \"Hotdog (1)\" -6.2 -0.62 0.3\n"
                    "drag yellow -6.2 0.08 0.3\nwait 4.3"))
        return nullptr;
    if (lantern::KitchenActivities::kitchenItemsDone != 3)
        return nullptr;
    return s;
}

// The squeeze lasts three seconds: a fresh kitchen every 150 frames.
constexpr int kPouringFrames = 150;

void BM_HotDogFramePouring(benchmark::State& state) {
    std::unique_ptr<Session> s = kitchenWhilePouring();
    int frames = 0;
    for (auto _ : state) {
        if (!s) {
            state.SkipWithError("the kitchen's hot dog does not get to its pour");
            return;
        }
        if (++frames == kPouringFrames) {
            state.PauseTiming();
            s = kitchenWhilePouring();
            frames = 0;
            state.ResumeTiming();
            continue;
        }
        engine::FrameInput f;
        f.deltaTime = kDt;
        s->world().step(f);
    }
}
BENCHMARK(BM_HotDogFramePouring)->Unit(benchmark::kMicrosecond);

// --- drawn -------------------------------------------------------------------------

// The frame as the software renderer draws it, the world stepped between
// frames (not timed), its looks made beforehand.
void drawWhileRunning(benchmark::State& state, Session& s, const std::function<void(int)>& step) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    {
        engine::sdl::WorldPainter painter(renderer, LANTERN_CONTENT_DIR);
        for (int i = 0; i < 10; ++i) {  // every look made
            step(i);
            painter.paint(s.world());
        }
        int frame = 10;
        for (auto _ : state) {
            state.PauseTiming();
            step(++frame);
            state.ResumeTiming();
            painter.paint(s.world());
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_TapRepairDrawnDraggingAPart(benchmark::State& state) {
    std::unique_ptr<Session> s = bathroomWhileDragging();
    if (!s) {
        state.SkipWithError("the bathroom's repair does not get going");
        return;
    }
    drawWhileRunning(state, *s, [&](int frame) {
        touch(s->world(), engine::TouchPhase::Moved, circling(frame));
    });
}
BENCHMARK(BM_TapRepairDrawnDraggingAPart)->Unit(benchmark::kMillisecond);

void BM_HotDogDrawnPouring(benchmark::State& state) {
    std::unique_ptr<Session> s = kitchenWhilePouring();
    if (!s) {
        state.SkipWithError("the kitchen's hot dog does not get to its pour");
        return;
    }
    // The pour carries on as frames are drawn (a benchmark run draws a few
    // hundred, about the pour's length).
    drawWhileRunning(state, *s, [&](int) {
        engine::FrameInput f;
        f.deltaTime = kDt;
        s->world().step(f);
    });
}
BENCHMARK(BM_HotDogDrawnPouring)->Unit(benchmark::kMillisecond);

}  // namespace
