// A drawing of many strokes is kept as pictures between frames: every frame,
// whatever changed since the last one (a stroke growing, a new one on top, one
// in the middle changed or gone, the pad or the camera moved), must give the
// very pixels that drawing every stroke afresh gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/world_painter.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

// A software renderer drawing into a plain surface, so its pixels can be read directly. The
// members are initialised in the order they are declared, and each needs the one before it.
struct Canvas {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<WorldPainter> painter = std::make_unique<WorldPainter>(renderer);
    ~Canvas() {
        // The painter goes first because it draws with the renderer, and the renderer goes before
        // the surface it draws into.
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void paint(World& world) {
        painter->paint(world);
        // SDL may hold drawing commands back in a batch; without the flush the surface could still
        // show an older state.
        SDL_RenderFlush(renderer);
    }
};

// Paints one world on two canvases: kept goes from frame to frame with its stored pictures, while
// fresh paints with the ghost line switched on and so draws line by line. The two must agree byte
// for byte after each change.
class LineLayersTest : public ::testing::Test {
  protected:
    LineLayersTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>().setAspect(1.5f);
        pad = &world.createObject("Pad");
        pad->transform().setPosition({1, 0.5f, 0});
        // Strokes 0, 3, 6 and 9 hang on the pad and the other eight stand free, so both kinds are
        // mixed in the drawing order.
        for (int i = 0; i < 12; ++i)
            addStroke(i % 3 == 0);
        // Off the view and half see-through: with it in the run, the run is
        // drawn line by line, which is what the pictures must match.
        auto& ghost = world.createObject("Ghost");
        reference = &ghost.addComponent<LineRenderer>();
        reference->positions = {{50, 50, 0}, {51, 50, 0}};
        reference->setMaterialColor({1, 1, 1, 0.5f});
        reference->sortingOrder = 99;
        // Off except while fresh paints; left on, it would make kept draw line by line as well and
        // the comparison would prove nothing.
        reference->setEnabled(false);
    }

    LineRenderer& addStroke(bool onThePad) {
        const int n = static_cast<int>(strokes.size());
        auto& o = world.createObject("Stroke " + std::to_string(n),
                                     onThePad ? &pad->transform() : nullptr);
        auto& line = o.addComponent<LineRenderer>();
        line.startWidth = line.endWidth = 0.1f + 0.02f * (n % 4);
        // Strokes on the pad hold local points and move with it, while the others stay put when
        // the pad moves.
        line.useWorldSpace = !onThePad;
        line.setMaterialColor({0.2f + 0.06f * n, 0.9f - 0.05f * n, 0.5f, 1});
        line.sortingOrder = 10 + n;
        for (int i = 0; i < 250; ++i)
            line.positions.push_back(scribble(n, i));
        strokes.push_back(&line);
        return line;
    }
    // Depends on its arguments alone, so the same stroke and index give the same point. The sines
    // keep x within ±2.5 and y within ±2, so strokes cross and their order shows in the pixels.
    static Vec3 scribble(int stroke, int i) {
        const float t = 0.04f * static_cast<float>(i);
        return {2.5f * std::sin(1.3f * t + 0.7f * stroke), 2.0f * std::sin(2.1f * t + stroke), 0};
    }
    void grow(LineRenderer& line, int points) {
        // Read once before the loop, because the count rises with each point added. A line of 250
        // points goes on with index 250, then 251.
        const int n = line.positionCount();
        for (int i = 0; i < points; ++i)
            line.positions.push_back(scribble(static_cast<int>(line.id() % 7), n + i));
    }

    // One frame shown, and the same frame drawn afresh line by line.
    void expectSamePixels(const char* after) {
        SCOPED_TRACE(after);
        // One step serves both paints, so they show the same moment of the world.
        world.step(FrameInput{});
        kept.paint(world);
        // Must come after kept has painted and be undone before the next frame.
        reference->setEnabled(true);
        fresh.paint(world);
        reference->setEnabled(false);
        const auto* a = static_cast<const unsigned char*>(kept.surface->pixels);
        const auto* b = static_cast<const unsigned char*>(fresh.surface->pixels);
        const std::size_t bytes = static_cast<std::size_t>(kept.surface->pitch) * 800;
        std::size_t differ = 0;
        // Counts differing bytes instead of stopping at the first, so a failure tells a stray
        // pixel from a wrong picture.
        for (std::size_t k = 0; k < bytes; ++k)
            differ += a[k] != b[k];
        EXPECT_EQ(differ, 0u);
    }

    World world;
    GameObject* pad = nullptr;
    // Plain pointers to components that live in the world: a stroke destroyed there must leave
    // this list too.
    std::vector<LineRenderer*> strokes;
    LineRenderer* reference = nullptr;
    Canvas kept, fresh;
};

TEST_F(LineLayersTest, EveryFrameShowsTheDrawingAsItIsNow) {
    // The order is part of the test. Changes add up, and each frame starts from the pictures the
    // previous one left behind. The lambdas look up strokes.back() when they run, so it means the
    // last stroke in the list at that moment.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the first frame", [] {}},
        {"nothing", [] {}},
        {"the top stroke growing", [&] { grow(*strokes.back(), 3); }},
        {"it grows again", [&] { grow(*strokes.back(), 40); }},
        {"a new stroke on top", [&] { addStroke(false); }},
        {"the new one growing", [&] { grow(*strokes.back(), 5); }},
        {"a stroke below changed",
         [&] {
             // Replaces a point in place, so the number of points stays the same and a check of
             // the count alone would miss it.
             strokes[4]->positions[10] = {0, 0, 0};
         }},
        {"that one growing", [&] { grow(*strokes[4], 30); }},
        {"the top one growing now", [&] { grow(*strokes.back(), 2); }},
        {"another stroke on top", [&] { addStroke(true); }},
        {"one repainted",
         [&] {
             strokes[7]->setMaterialColor({0, 0, 1, 1});
         }},
        {"the pad moved",
         [&] {
             pad->transform().setPosition({0.5f, 1, 0});
         }},
        {"the camera moved",
         [&] {
             world.find("Main Camera")->transform().setPosition({0.7f, 0, -10});
         }},
        {"a stroke in the middle gone",
         [&] {
             // Destroyed before it is erased: after the erase, index 5 would name the next stroke.
             world.destroy(strokes[5]->gameObject());
             strokes.erase(strokes.begin() + 5);
         }},
        {"the bottom stroke gone",
         [&] {
             world.destroy(strokes.front()->gameObject());
             strokes.erase(strokes.begin());
         }},
        {"a stroke on top again", [&] { addStroke(false); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        expectSamePixels(what);
    }
}

TEST_F(LineLayersTest, AWipedDrawingLeavesNothingBehind) {
    // Paints the full drawing first, so kept has something stored that the wipe must clear away.
    expectSamePixels("the drawing");
    for (LineRenderer* line : strokes)
        world.destroy(line->gameObject());
    strokes.clear();
    expectSamePixels("wiped");
    addStroke(false);
    grow(*strokes.back(), 2000);  // a long first stroke is kept as a picture on its own
    expectSamePixels("a new drawing");
}

}  // namespace
}  // namespace engine::sdl
