// A room's worth of scene data: 40 shelves with 8 props each (360 objects),
// every prop with two components and a reference to its shelf.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/io/scene_file.h"
#include "platform/scene/world.h"

namespace {

using namespace engine;

struct Prop : Component {
    int order = 0;
    bool isAllowToDrag = true;
    Vec3 start;
    Ref<Transform> home;
};
struct Sound : Component {
    std::string clipName;
    float volume = 1;
};

void registerTypes(TypeRegistry& r) {
    r.add<Prop>("Prop")
        .field<&Prop::order>("order")
        .field<&Prop::isAllowToDrag>("isAllowToDrag")
        .field<&Prop::start>("start")
        .field<&Prop::home>("home");
    r.add<Sound>("Sound").field<&Sound::clipName>("clipName").field<&Sound::volume>("volume");
}

std::string roomText() {
    Json shelves = Json::array();
    for (int s = 0; s < 40; ++s) {
        Json props = Json::array();
        const std::string shelf = "Shelf " + std::to_string(s);
        for (int p = 0; p < 8; ++p)
            props.push_back(
                {{"name", "Prop " + std::to_string(p)},
                 {"transform", {{"position", {p * 0.5, s * 0.2}}}},
                 {"components",
                  {{{"type", "Prop"},
                    {"fields", {{"order", p}, {"start", {p, s, 0}}, {"home", "Room/" + shelf}}}},
                   {{"type", "Sound"}, {"fields", {{"clipName", "tap"}}}}}}});
        shelves.push_back({{"name", shelf}, {"children", props}});
    }
    Json doc = {{"objects", {{{"name", "Room"}, {"children", shelves}}}}};
    return doc.dump(2);
}

void BM_ParseRoom(benchmark::State& state) {
    TypeRegistry types;
    registerTypes(types);
    const std::string text = roomText();
    for (auto _ : state) {
        SceneDescription scene;
        benchmark::DoNotOptimize(parseScene(text, "scenes/Room.json", types, scene));
    }
}
BENCHMARK(BM_ParseRoom)->Unit(benchmark::kMicrosecond);

// What a scene change costs: parse, the check in a scratch world, the real
// build and activation, and removing the scene again.
void BM_LoadRoom(benchmark::State& state) {
    TypeRegistry types;
    registerTypes(types);
    World world;
    world.setTypeRegistry(&types);
    AssetDatabase assets;
    const std::string text = roomText();
    for (auto _ : state) {
        auto errors = loadSceneText(world, text, "scenes/Room.json", assets);
        benchmark::DoNotOptimize(errors);
        world.clearScene();
    }
}
BENCHMARK(BM_LoadRoom)->Unit(benchmark::kMicrosecond);

void BM_CheckRoom(benchmark::State& state) {
    TypeRegistry types;
    registerTypes(types);
    AssetDatabase assets;
    SceneDescription scene;
    parseScene(roomText(), "scenes/Room.json", types, scene);
    // A scratch world of its own each time, as a scene load checks in one.
    for (auto _ : state) {
        World scratch;
        benchmark::DoNotOptimize(checkScene(scene, types, assets, scratch));
    }
}
BENCHMARK(BM_CheckRoom)->Unit(benchmark::kMicrosecond);

}  // namespace
