// What the drop and pick-up queries cost with a full room of colliders: the
// drag controller asks a small circle under the finger, drop resolution a
// circle and an endless ray straight down. Props sit in a 40 × 24 unit room,
// some of them parented, a few rotated; the hierarchy is nested two deep.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct Lcg {
    std::uint32_t state = 12345;
    float next() {  // [0, 1)
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Room {
    explicit Room(int colliders) {
        Lcg rng;
        engine::Transform* shelf = nullptr;
        for (int i = 0; i < colliders; ++i) {
            // Every tenth object is a shelf that the next nine hang under.
            engine::GameObject& o =
                world.createObject("prop" + std::to_string(i), i % 10 == 0 ? nullptr : shelf);
            if (i % 10 == 0)
                shelf = &o.transform();
            o.transform().setPosition({rng.between(-20, 20), rng.between(-12, 12), 0});
            if (i % 7 == 0)
                o.transform().setEulerAngles({0, 0, rng.between(0, 90)});
            auto& box = o.addComponent<engine::BoxCollider2D>();
            box.size = {rng.between(0.3f, 2), rng.between(0.3f, 2)};
            box.isTrigger = i % 3 == 0;
            objects.push_back(&o);
        }
        for (int i = 0; i < 256; ++i)
            probes.push_back({rng.between(-20, 20), rng.between(-12, 12)});
        world.physics().syncTransforms();
    }
    engine::World world;
    std::vector<engine::GameObject*> objects;
    std::vector<Vec2> probes;
};

void BM_OverlapCircle(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    const float radius = static_cast<float>(state.range(1)) / 100.0f;
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        auto hits = room.world.physics().overlapCircleAll(room.probes[i++ & 255], radius);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapCircle)->Args({1000, 10})->Args({1000, 50})->Args({100, 10});

void BM_RaycastDown(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        auto hits = room.world.physics().raycastAll(room.probes[i++ & 255], {0, -1});
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastDown)->Arg(1000)->Arg(100);

// One prop follows the finger, then the next query resyncs every collider.
void BM_MoveThenOverlap(benchmark::State& state) {
    Room room(static_cast<int>(state.range(0)));
    engine::Transform& held = room.objects[5]->transform();
    std::size_t i = 0;
    for (auto _ : state) {
        Vec2 p = room.probes[i++ & 255];
        held.setPosition({p.x, p.y, 0});
        auto hits = room.world.physics().overlapCircleAll(p, 0.1f);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_MoveThenOverlap)->Arg(1000);

}  // namespace
