// A free-play room holds a few hundred sprite renderers (props and their
// parts) and a canvas with a dozen buttons; the draw list is built once per
// drawn frame and the UI is asked about the pointer a few times per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace {

using namespace engine;

void buildRoom(World& world, int props) {
    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().setAspect(1.5f);
    auto sprite = std::make_shared<Sprite>();
    for (int i = 0; i < props; ++i) {
        auto& prop = world.createObject("prop " + std::to_string(i));
        prop.transform().setPosition({float(i % 20), float(i / 20), 0});
        // A prop and two parts, on mixed layers and orders.
        for (int part = 0; part < 3; ++part) {
            auto& o = part == 0 ? prop : world.createObject("part", &prop.transform());
            auto& r = o.addComponent<SpriteRenderer>();
            r.sprite = sprite;
            r.sortingOrder = (i * 7919 + part) % 500;
            r.sortingLayerName = i % 10 == 0 ? "Character_Layer" : "Default";
        }
    }
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        auto& b = world.createObject("button " + std::to_string(i), &canvas.transform());
        b.transform().setLocalPosition({100.0f + 80 * i, 60, 0});
        b.addComponent<Image>().size = {70, 70};
        b.addComponent<Button>().size = {0, 0};
    }
}

void BM_BuildDrawList(benchmark::State& state) {
    World world;
    buildRoom(world, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(world.render().buildDrawList());
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_BuildDrawList)->Arg(100)->Arg(300);

void BM_IsPointerOverUi(benchmark::State& state) {
    World world;
    buildRoom(world, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(world.ui().isOverElement({600, 400}));
}
BENCHMARK(BM_IsPointerOverUi)->Arg(100)->Arg(300);

}  // namespace
