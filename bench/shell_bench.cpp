// The shell's timing targets on the shipped content: a cold start of the
// game to the menu's first frame, each scene's load, and the frame in which a
// scene change lands (the old scene's last frame, the switch, the fader's
// overlay), from the scene a child normally comes from.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "session.h"
#include "shipped_game.h"

namespace {

std::filesystem::path dataFolder() {
    return std::filesystem::temp_directory_path() / "lantern-bench-shell";
}

std::unique_ptr<Session> openGame(const std::string& scene) {
    return bench::openShippedGame(scene, dataFolder());
}

void frame(Session& s) {
    s.step({});
    benchmark::DoNotOptimize(s.world().render().paintOverlay());
}

// The runner's work from nothing to the menu on screen: the component types,
// the world, the content folder (build list and every asset), the menu's
// load and its first frame.
void BM_ColdStartToMenuFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<Session> s = openGame("");
        if (!s) {
            state.SkipWithError("the menu does not load");
            return;
        }
        frame(*s);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStartToMenuFirstFrame)->Unit(benchmark::kMillisecond);

// Each scene and where a child comes to it from.
const std::vector<std::pair<std::string, std::string>>& changes() {
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"LoadingScene", "1.MainScene"},
        {"1.MainScene", "LoadingSplash"},
        {"LoadingSplash", "2.SelectionScene"},
        {"2.SelectionScene", "LivingRoom"},
        {"LivingRoom", "Kitchen"},
        {"LivingRoom", "DiningRoom"},
        {"LivingRoom", "Garden"},
        {"LivingRoom", "Bathroom"},
        {"Bathroom", "Bedroom"},
        {"LivingRoom", "Playground"},
        {"Kitchen", "LivingRoom"},
        {"2.SelectionScene", "DressUp"},
        {"2.SelectionScene", "RobotFactory"},
        {"2.SelectionScene", "CarShowroom"},
        {"2.SelectionScene", "GroceryStore"},
        {"2.SelectionScene", "RocketStation"},
        {"LivingRoom", "2.SelectionScene"},
        {"1.MainScene", "LoadingScene"}};
    return list;
}

// The load alone: parse, check in a scratch world, clear the old scene, build
// and activate the new one.
void BM_SceneLoad(benchmark::State& state, std::string scene) {
    std::unique_ptr<Session> s = openGame(scene);
    if (!s) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    for (auto _ : state) {
        if (!s->world().scenes().loadNow(scene).empty()) {
            state.SkipWithError(("cannot load " + scene).c_str());
            return;
        }
        state.PauseTiming();
        s->world().events().clear();
        state.ResumeTiming();
    }
}

// The frame in which a load by name lands, overlay included, after the old
// scene has run a second.
void BM_SceneChangeFrame(benchmark::State& state, std::string from, std::string to) {
    std::unique_ptr<Session> s = openGame(from);
    if (!s) {
        state.SkipWithError(("cannot load " + from).c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        s->world().scenes().loadNow(from);
        for (int i = 0; i < 60; ++i)
            frame(*s);
        s->world().scenes().loadSceneAsync(to);
        s->world().events().clear();
        state.ResumeTiming();
        frame(*s);
        state.PauseTiming();
        if (s->sceneName() != to) {
            state.SkipWithError(("the change to " + to + " did not land").c_str());
            return;
        }
        state.ResumeTiming();
    }
}

// The first software-drawn frame of a scene: every sprite of the scene is
// drawn for the first time (a window with a graphics card scales and turns by
// itself, but makes the same textures).
void BM_FirstPaint(benchmark::State& state, std::string scene) {
    std::unique_ptr<Session> s = openGame(scene);
    if (!s) {
        state.SkipWithError(("cannot load " + scene).c_str());
        return;
    }
    frame(*s);
    const std::vector<engine::OverlayCommand> overlay;
    for (auto _ : state) {
        SDL_Surface* picture =
            engine::sdl::renderToSurface(s->world(), 1200, 800, LANTERN_CONTENT_DIR, &overlay);
        if (!picture) {
            state.SkipWithError("no picture");
            return;
        }
        SDL_FreeSurface(picture);
    }
}

// The longest of a scene's first ten frames as a window with the software
// renderer shows them: step, overlay and paint, the painter meeting every
// look of the scene for the first time (they are spread over a few frames).
void BM_FirstFramesLongest(benchmark::State& state, std::string scene) {
    std::unique_ptr<Session> s = openGame(scene);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!s || !software) {
        state.SkipWithError(("cannot show " + scene).c_str());
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        engine::sdl::WorldPainter painter(software, LANTERN_CONTENT_DIR);
        s->world().scenes().loadNow(scene);
        double worst = 0;
        for (int i = 0; i < 10; ++i) {
            const auto start = std::chrono::steady_clock::now();
            s->step({});
            painter.paint(s->world());
            SDL_RenderFlush(software);
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, spent.count());
        }
        state.SetIterationTime(worst);
        longest = std::max(longest, worst);
    }
    state.counters["longest_ms"] = longest * 1000;
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);
}

const bool registered = [] {
    std::vector<std::string> loaded;
    for (const auto& [from, to] : changes()) {
        if (std::find(loaded.begin(), loaded.end(), to) == loaded.end()) {
            loaded.push_back(to);
            benchmark::RegisterBenchmark(("BM_SceneLoad/" + to).c_str(), BM_SceneLoad, to)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_FirstPaint/" + to).c_str(), BM_FirstPaint, to)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_FirstFramesLongest/" + to).c_str(),
                                         BM_FirstFramesLongest, to)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("BM_SceneChangeFrame/" + from + "->" + to).c_str(),
                                     BM_SceneChangeFrame, from, to)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
