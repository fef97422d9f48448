// Engine core costs: one frame step against the number of objects, loading a
// 2,000-object scene file and a room of props that refer to each other, and
// the memory one plain prop takes.
//
// Targets (Release): a frame of 1,000 objects within 50 µs and linear in the
// count; the 2,000-object scene within 20 ms; the room of 5,000 props with
// references within 50 ms, linear in the count; a plain object (transform,
// sprite renderer, box collider) within 2 KB. Figures go in
// docs/performance.md.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/io/engine_types.h"
#include "platform/io/scene_file.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/asset.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

// --- counting allocator --------------------------------------------------
// Every operator new of this binary is counted by its usable size, so live
// bytes can be read before and after building objects. The physics library
// allocates with malloc, which mallinfo2 covers.

namespace {
std::atomic<long long> gLiveBytes{0};
}

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    gLiveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void operator delete(void* p) noexcept {
    if (p) {
        gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace engine;

// A small per-frame behaviour, as most props have.
class Ticker : public Component {
  public:
    float elapsed = 0;
    int ticks = 0;
    void update() override {
        elapsed += world().time().deltaTime();
        ++ticks;
    }
};

// A prop that names other props of its room, as a cup names the areas it
// may land on.
class Linker : public Component {
  public:
    Ref<GameObject> partner;
    std::vector<Ref<Transform>> areas;
};

const TypeRegistry& types() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        registerEngineTypes(r);
        r.add<Linker>("Linker").field<&Linker::partner>("partner").field<&Linker::areas>("areas");
        return r;
    }();
    return registry;
}

// `count` objects in groups of ten: a root and its nine children.
void buildProps(World& world, int count, bool withTicker) {
    Transform* root = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject& o = world.createObject("Prop " + std::to_string(i), i % 10 ? root : nullptr);
        if (i % 10 == 0)
            root = &o.transform();
        o.transform().setLocalPosition(
            {static_cast<float>(i % 37) * 0.3f, static_cast<float>(i % 23) * 0.2f, 0});
        if (withTicker)
            o.addComponent<Ticker>();
        auto& box = o.addComponent<BoxCollider2D>();
        box.setSize({0.5f, 0.5f});
    }
}

void BM_FrameStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.setTypeRegistry(&types());
    buildProps(world, n, true);
    FrameInput frame;
    world.step(frame);  // the first frame runs every start
    for (auto _ : state)
        world.step(frame);
    state.SetComplexityN(n);
    state.counters["objects"] = n;
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The same frame with the finger held down on a prop, so the pointer
// reports and a physics query run as well.
void BM_FrameStepTouching(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    world.setTypeRegistry(&types());
    buildProps(world, n, true);
    FrameInput frame;
    frame.touches.push_back({0, TouchPhase::Began, {600, 400}});
    world.step(frame);
    frame.touches[0].phase = TouchPhase::Stationary;
    for (auto _ : state)
        world.step(frame);
    state.counters["objects"] = n;
}
BENCHMARK(BM_FrameStepTouching)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::string sceneText(int count) {
    std::string s = "{\"objects\": [\n";
    const int groups = count / 20;
    for (int g = 0; g < groups; ++g) {
        s += g ? ",\n" : "";
        s += "{\"name\": \"Group " + std::to_string(g) + "\", \"transform\": {\"position\": [" +
             std::to_string(g % 10) + ", " + std::to_string(g / 10) + ", 0]}, \"children\": [";
        for (int c = 0; c < 19; ++c) {
            s += c ? ",\n" : "\n";
            s += "{\"name\": \"Prop " + std::to_string(c) +
                 "\", \"tag\": \"Untagged\", \"transform\": {\"position\": [0.5, " +
                 std::to_string(c * 0.25) +
                 ", 0], \"scale\": [0.8, 0.8, 1]}, \"components\": ["
                 "{\"type\": \"SpriteRenderer\", \"fields\": {\"sortingOrder\": " +
                 std::to_string(c) +
                 ", \"color\": [1, 0.5, 0.5, 1]}},"
                 "{\"type\": \"BoxCollider2D\", \"fields\": {\"size\": [0.5, 0.5]}}]}";
        }
        s += "]}";
    }
    s += "\n]}\n";
    return s;
}

// Loads `text` into a new world each iteration; making and dropping the
// world are not timed.
void loadEachIteration(benchmark::State& state, const std::string& text) {
    AssetDatabase assets;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->setTypeRegistry(&types());
        state.ResumeTiming();
        LoadErrors errors = loadSceneText(*world, text, "bench.json", assets);
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            break;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_SceneLoad(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n);
    loadEachIteration(state, text);
    state.counters["objects"] = n;
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMillisecond);

// `count` props side by side at the top of the scene, as copies of a cup
// are, and ten places to put them (a counter with a top, a tray on it and a
// spot on the tray). Each prop names another prop and five places, one to
// four steps deep, so every path starts among `count` siblings.
constexpr int kReferencesPerProp = 6;

std::string linkedRoomText(int count) {
    std::string s = "{\"objects\": [\n";
    for (int k = 0; k < 10; ++k)
        s += "{\"name\": \"Counter " + std::to_string(k) +
             "\", \"children\": [{\"name\": \"Top\", \"children\": [{\"name\": \"Tray\", "
             "\"children\": [{\"name\": \"Spot\"}]}]}]},\n";
    auto prop = [&](int i) { return "\"Prop " + std::to_string(i % count) + "\""; };
    auto place = [&](int i, const char* below) {
        return "\"Counter " + std::to_string(i % 10) + below + "\"";
    };
    for (int i = 0; i < count; ++i) {
        s += i ? ",\n" : "";
        s += "{\"name\": " + prop(i) + ", \"transform\": {\"position\": [" +
             std::to_string(i % 100) + ", " + std::to_string(i / 100) +
             "]}, \"components\": [{\"type\": \"BoxCollider2D\"}, {\"type\": \"Linker\", "
             "\"fields\": {\"partner\": " +
             prop(i * 7 + 3) + ", \"areas\": [" + place(i, "") + ", " + place(i + 1, "/Top") +
             ", " + place(i + 2, "/Top/Tray") + ", " + place(i + 3, "/Top/Tray/Spot") + ", " +
             place(i * 7, "/Top") + "]}}]}";
    }
    s += "\n]}\n";
    return s;
}

void BM_SceneLoadWithReferences(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = linkedRoomText(n);
    loadEachIteration(state, text);
    state.SetComplexityN(n);
    state.counters["props"] = n;
    state.counters["references"] = kReferencesPerProp * n;
    state.counters["file_kB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_SceneLoadWithReferences)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Leaving that scene: what a scene change pays before the next one loads.
void BM_SceneClear(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = sceneText(n);
    AssetDatabase assets;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->setTypeRegistry(&types());
        LoadErrors errors = loadSceneText(*world, text, "bench.json", assets);
        state.ResumeTiming();
        world->clearScene();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            break;
        }
    }
    state.counters["objects"] = n;
}
BENCHMARK(BM_SceneClear)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Live bytes per plain prop (transform, sprite renderer, box collider),
// after the physics mirror has taken every collider in.
void BM_MemoryPerObject(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double perObject = 0, perObjectMalloc = 0;
    for (auto _ : state) {
        World world;
        world.setTypeRegistry(&types());
        world.step(FrameInput{});
        world.physics().syncTransforms();
        const long long before = gLiveBytes.load();
        const std::size_t mallocBefore = mallinfo2().uordblks;
        for (int i = 0; i < n; ++i) {
            GameObject& o = world.createObject("Prop " + std::to_string(i));
            o.transform().setLocalPosition(
                {static_cast<float>(i % 50), static_cast<float>(i / 50), 0});
            o.addComponent<SpriteRenderer>().sortingOrder = i % 7;
            o.addComponent<BoxCollider2D>();
        }
        world.step(FrameInput{});
        world.physics().syncTransforms();
        perObject = static_cast<double>(gLiveBytes.load() - before) / n;
        perObjectMalloc = static_cast<double>(mallinfo2().uordblks - mallocBefore) / n;
    }
    state.counters["bytes_per_object"] = perObject;
    state.counters["malloc_bytes_per_object"] = perObjectMalloc;
}
BENCHMARK(BM_MemoryPerObject)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
