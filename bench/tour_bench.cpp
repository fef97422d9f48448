// The town toured whole, in process: the walk of tests/app/scripts/
// town_flow.txt from a cold start to the menu's exit (every scene change a
// child makes, each timed, and the process's resident peak), and one frame of
// each free-play room while a prop is dragged (the step, the overlay and the
// draw list a window host builds; no pixels).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/interactable.h"
#include "core/item_mover.h"
#include "game_types.h"
#include "platform/app/app_services.h"
#include "platform/io/scene_manager.h"
#include "platform/io/script.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "session.h"
#include "shipped_game.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path dataFolder() {
    return std::filesystem::temp_directory_path() / "lantern-bench-tour";
}

std::unique_ptr<Session> openGame(const std::string& scene) {
    std::filesystem::remove_all(dataFolder());
    return bench::openShippedGame(scene, dataFolder());
}

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// The whole walk, from nothing: the game opened, every frame of the script
// stepped and its overlay painted as a headless run does, until the menu's
// exit. Counters: the slowest frame in which a scene change landed (and each
// change's own, as "from>to"), the frames, the resident peak of the process.
void BM_TourTownFlow(benchmark::State& state) {
    std::ifstream file(LANTERN_TOUR_SCRIPT);
    std::stringstream text;
    text << file.rdbuf();
    const engine::ParsedScript script = engine::parseScript(text.str());
    if (!script.ok()) {
        state.SkipWithError(("town_flow.txt: " + script.error).c_str());
        return;
    }
    std::map<std::string, double> slowestChange;  // ms, the worst of every walk
    double frames = 0, changes = 0;
    for (auto _ : state) {
        std::unique_ptr<Session> s = openGame("");
        if (!s) {
            state.SkipWithError("the menu does not load");
            return;
        }
        engine::ScriptPlayer player(script.commands, 1.0f / 60.0f);
        frames = changes = 0;
        while (!player.finished() && !s->world().app().quitRequested()) {
            engine::FrameInput input;
            std::string error;
            if (!player.nextFrame(s->world(), input, error)) {
                state.SkipWithError(("town_flow.txt: " + error).c_str());
                return;
            }
            const std::string before = s->sceneName();
            const Clock::time_point t0 = Clock::now();
            s->step(input);
            benchmark::DoNotOptimize(s->world().render().paintOverlay());
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            ++frames;
            if (s->sceneName() != before) {
                ++changes;
                double& worst = slowestChange[before + ">" + s->sceneName()];
                worst = std::max(worst, ms);
            }
        }
        if (!s->world().app().quitRequested()) {
            state.SkipWithError("the walk did not end at the menu's exit");
            return;
        }
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    double slowest = 0;
    for (const auto& [change, ms] : slowestChange) {
        state.counters[change] = ms;
        slowest = std::max(slowest, ms);
    }
    state.counters["slowest_change_ms"] = slowest;
    state.counters["changes"] = changes;
    state.counters["frames"] = frames;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_TourTownFlow)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of a shipped room with a prop held and moving: the step, the
// overlay and the draw list. The room settles first (its curtain, the
// shelf closing itself), and the prop is the first draggable one on screen.
void BM_TourRoomFrameWhileDragging(benchmark::State& state, std::string scene) {
    std::unique_ptr<Session> s = openGame(scene);
    if (!s) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    engine::World& world = s->world();
    for (int i = 0; i < 90; ++i)
        s->step({});
    // The first draggable prop on screen that a finger picks up (a prop
    // under a button or behind a shelf is passed over).
    engine::Vec2 start{-1, -1};
    for (auto* p : world.findObjectsOfType<lantern::Interactable>()) {
        const auto* box = p->gameObject().getComponent<engine::Collider2D>();
        const engine::Vec2 at = world.render().worldToScreen(
            box ? box->bounds().center : p->gameObject().transform().position());
        if (!p->isAllowToDrag || p->isInert() || at.x < 100 || at.x > 1000 || at.y < 100 ||
            at.y > 700)
            continue;
        engine::FrameInput down;
        down.touches.push_back({0, engine::TouchPhase::Began, at});
        s->step(down);
        if (lantern::ItemMover::selectedItem.get()) {
            start = at;
            break;
        }
        engine::FrameInput up;
        up.touches.push_back({0, engine::TouchPhase::Ended, at});
        s->step(up);
        for (int i = 0; i < 60; ++i)
            s->step({});
    }
    if (start.x < 0) {
        state.SkipWithError(("no prop picked up in " + scene).c_str());
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const float dx = static_cast<float>(n++ % 120) * 2;
        engine::FrameInput move;
        move.touches.push_back({0, engine::TouchPhase::Moved, {start.x + dx, start.y + dx * 0.5f}});
        s->step(move);
        benchmark::DoNotOptimize(world.render().paintOverlay());
        benchmark::DoNotOptimize(world.render().buildDrawList());
        if ((n & 1023) == 0)
            world.events().clear();
    }
    std::size_t objects = 0;
    world.forEachObject([&](engine::GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, LivingRoom, std::string("LivingRoom"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, Kitchen, std::string("Kitchen"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, DiningRoom, std::string("DiningRoom"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, Playground, std::string("Playground"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, Garden, std::string("Garden"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, Bathroom, std::string("Bathroom"));
BENCHMARK_CAPTURE(BM_TourRoomFrameWhileDragging, Bedroom, std::string("Bedroom"));

}  // namespace
