// The bedroom as shipped with a drawing of 200 strokes of 500 points each on
// its first notepad, made through the pad itself (a finger scribbling over
// the paper, one point a frame), then a 201st stroke growing while measured:
// one frame of game logic, the same frame drawn at 1200 × 800 by the software
// renderer, and the live bytes one stroke point costs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/drawing/dot_manager.h"
#include "activities/drawing/drawing_types.h"
#include "activities/dressup/dressup_types.h"
#include "activities/gifts/gift_types.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "game_types.h"
#include "persistence/persistence_types.h"
#include "platform/app/app_services.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "services/service_types.h"
#include "shell/shell_types.h"

namespace {

using engine::Vec3;

constexpr int kStrokes = 200;
constexpr int kPoints = 500;

struct Drawing {
    engine::TypeRegistry types;
    engine::World world;
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("lantern-bench-drawing-" + std::to_string(::getpid()));
    int frames = 0;

    Drawing() {
        resetGameClassWideState();
        engine::registerEngineTypes(types);
        registerGameTypes(types);
        world.setTypeRegistry(&types);
        world.app().setDataDirectory(data);
        world.scenes().setContentDirectory(LANTERN_CONTENT_DIR);
        world.scenes().loadNow("Bedroom");
        for (int i = 0; i < 90; ++i) {  // the curtain opens, the fader clears
            step({});
            world.render().paintOverlay();
        }
    }
    ~Drawing() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void step(std::vector<engine::Touch> touches) {
        engine::FrameInput in;
        in.deltaTime = 1.0f / 60;
        in.touches = std::move(touches);
        world.step(in);
        ++frames;
    }
    void touch(engine::TouchPhase phase, Vec3 at) {
        step({{0, phase, world.render().worldToScreen(at)}});
    }
    // A scribble over the first notepad's paper (x 2.3 to 4.3, y 1.0 to 2.8).
    static Vec3 scribble(int stroke, int i) {
        const float t = 0.05f * static_cast<float>(i);
        const float phase = 0.37f * static_cast<float>(stroke);
        return {3.3f + 0.95f * std::sin(1.3f * t + phase), 1.9f + 0.85f * std::sin(2.1f * t), 0};
    }
    void drawStrokes(int strokes) {
        for (int s = 0; s < strokes; ++s) {
            touch(engine::TouchPhase::Began, scribble(s, 0));
            for (int i = 1; i <= kPoints; ++i)
                touch(engine::TouchPhase::Moved, scribble(s, i));
            touch(engine::TouchPhase::Ended, scribble(s, kPoints));
        }
    }
    // The finger down for the next stroke, which then grows a point a frame.
    void beginGrowing() { touch(engine::TouchPhase::Began, scribble(kStrokes, 0)); }
    void growOnePoint() { touch(engine::TouchPhase::Moved, scribble(kStrokes, frames % 4000)); }
};

void BM_DrawingFrameWhileDrawing(benchmark::State& state) {
    Drawing d;
    d.drawStrokes(kStrokes);
    d.beginGrowing();
    for (auto _ : state)
        d.growOnePoint();
    std::size_t strokes = 0;
    for (auto* pad : d.world.findObjectsOfType<lantern::DotManager>())
        strokes += pad->createdPaints.size();
    state.counters["strokes"] = static_cast<double>(strokes);
}
BENCHMARK(BM_DrawingFrameWhileDrawing)->Unit(benchmark::kMicrosecond);

// The same frame and its drawing on the software renderer, the path of
// machines without a graphics driver.
void BM_DrawingFramePainted(benchmark::State& state) {
    Drawing d;
    d.drawStrokes(static_cast<int>(state.range(0)));
    d.beginGrowing();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        engine::sdl::WorldPainter painter(renderer, LANTERN_CONTENT_DIR);
        painter.makeAllCopies();
        painter.paint(d.world);  // every look drawn once, as a running game has them
        SDL_RenderFlush(renderer);
        for (auto _ : state) {
            d.growOnePoint();
            painter.paint(d.world);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawingFramePainted)->Arg(0)->Arg(kStrokes)->Unit(benchmark::kMillisecond);

// A frame in which the notepad carrying the whole drawing is slid by its
// binding: every stroke moved, so the pictures are drawn again.
void BM_DrawingNotepadSlidPainted(benchmark::State& state) {
    Drawing d;
    d.drawStrokes(kStrokes);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        engine::sdl::WorldPainter painter(renderer, LANTERN_CONTENT_DIR);
        painter.makeAllCopies();
        painter.paint(d.world);
        const Vec3 binding{3.3f, 3.05f, 0};
        d.touch(engine::TouchPhase::Began, binding);
        int k = 0;
        for (auto _ : state) {
            const float dx = 0.3f * std::sin(0.1f * static_cast<float>(++k));
            d.touch(engine::TouchPhase::Moved, binding + Vec3{dx, 0, 0});
            painter.paint(d.world);
            SDL_RenderFlush(renderer);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawingNotepadSlidPainted)->Unit(benchmark::kMillisecond);

// Live heap bytes the 200 strokes take (their objects, lines and points),
// per point drawn.
void BM_MemoryPerStrokePoint(benchmark::State& state) {
    double perPoint = 0;
    for (auto _ : state) {
        Drawing d;
        const std::size_t before = mallinfo2().uordblks;
        d.drawStrokes(kStrokes);
        perPoint = static_cast<double>(mallinfo2().uordblks - before) / (kStrokes * kPoints);
    }
    state.counters["bytes_per_point"] = perPoint;
}
BENCHMARK(BM_MemoryPerStrokePoint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
