// A busy room drawn by the software renderer at 1200 × 800: N sprite
// renderers of a dozen procedural looks (shapes, outlines, labels) spread over
// the view at mixed layers and orders, a background and a few UI widgets.
// Textures are made on the first frame; the benchmark times the frames after
// it (draw list, every copy, the overlay), which is what a running game pays.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/sdl/world_painter.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace {

using namespace engine;

std::vector<std::shared_ptr<Sprite>> looks() {
    std::vector<std::shared_ptr<Sprite>> out;
    const SpriteShape::Kind kinds[] = {SpriteShape::Kind::Rect, SpriteShape::Kind::RoundedRect,
                                       SpriteShape::Kind::Ellipse, SpriteShape::Kind::Polygon};
    for (int i = 0; i < 12; ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = "look " + std::to_string(i);
        s->size = {0.6f + 0.1f * (i % 5), 0.6f + 0.15f * (i % 4)};
        SpriteShape shape;
        shape.kind = kinds[i % 4];
        shape.points = {{0.5f, 1}, {1, 0.4f}, {0.8f, 0}, {0.2f, 0}, {0, 0.4f}};
        shape.fill = {0.2f + 0.06f * i, 0.8f - 0.05f * i, 0.5f, 1};
        shape.outline = {0.1f, 0.1f, 0.1f, 1};
        s->shapes.push_back(shape);
        if (i % 3 == 0)
            s->label = std::to_string(i);
        out.push_back(s);
    }
    return out;
}

void buildRoom(World& world, int count, bool turned) {
    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().setAspect(1.5f);
    auto wall = std::make_shared<Sprite>();
    wall->name = "wall";
    wall->size = {15, 10};
    wall->shapes.push_back({});
    world.createObject("wall").addComponent<SpriteRenderer>().setSprite(wall);

    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-7, 7), y(-4.5f, 4.5f), angle(-30, 30);
    const auto all = looks();
    for (int i = 0; i < count; ++i) {
        auto& o = world.createObject("prop " + std::to_string(i));
        o.transform().setPosition({x(rng), y(rng), 0});
        if (turned && i % 5 == 0)
            o.transform().setEulerAngles({0, 0, angle(rng)});
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite(all[static_cast<std::size_t>(i) % all.size()]);
        r.sortingOrder = (i * 7919) % 300;
        r.sortingLayerName = i % 25 == 0 ? "Drag_Layer" : "Default";
    }
    auto& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (int i = 0; i < 4; ++i) {
        auto& b = world.createObject("button", &canvas.transform());
        b.transform().setLocalPosition({150.0f + 300 * i, 60, 0});
        auto& img = b.addComponent<Image>();
        img.size = {200, 80};
        img.sprite = all[static_cast<std::size_t>(i)];
        auto& label = world.createObject("label", &b.transform());
        auto& t = label.addComponent<Text>();
        t.size = {200, 80};
        t.text = "Button " + std::to_string(i);
        t.fontSize = 28;
        t.alignment = TextAnchor::MiddleCenter;
    }
}

void drawFrames(benchmark::State& state, bool turned) {
    World world;
    buildRoom(world, static_cast<int>(state.range(0)), turned);
    world.step(FrameInput{});
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::WorldPainter painter(renderer);
        painter.paint(world);  // makes the textures
        SDL_RenderFlush(renderer);
        for (auto _ : state) {
            painter.paint(world);
            SDL_RenderFlush(renderer);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void BM_SoftwareFrame(benchmark::State& state) {
    drawFrames(state, false);
}
// One prop in five turned: those go through the renderer's geometry path.
void BM_SoftwareFrameTurned(benchmark::State& state) {
    drawFrames(state, true);
}

}  // namespace

BENCHMARK(BM_SoftwareFrame)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameTurned)->Arg(500)->Unit(benchmark::kMillisecond);
