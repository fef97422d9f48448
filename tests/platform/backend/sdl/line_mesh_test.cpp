// Lines as the software renderer draws them: a bend's outer corner is
// rounded off (no notch), and a see-through line lets what is behind show.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/backend/sdl/screenshot.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

// 80 pixels a unit, world (0, 0) at pixel (600, 400), y up.
class LineMeshTest : public ::testing::Test {
  protected:
    LineMeshTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& c = cam.addComponent<Camera>();
        c.setAspect(1.5f);
        c.backgroundColor = {0, 0, 0, 1};
    }
    ~LineMeshTest() override {
        if (frame)
            SDL_FreeSurface(frame);
    }
    LineRenderer& line(std::vector<Vec3> points, Color color, int order = 0) {
        auto& l = world.createObject("line").addComponent<LineRenderer>();
        l.positions = std::move(points);
        l.startWidth = l.endWidth = 0.5f;  // 40 pixels
        l.setMaterialColor(color);
        l.sortingOrder = order;
        return l;
    }
    void draw() {
        world.step(FrameInput{});
        frame = renderToSurface(world, 1200, 800);
        ASSERT_NE(frame, nullptr);
    }
    SDL_Color at(float wx, float wy) const {
        const int x = static_cast<int>(600 + wx * 80), y = static_cast<int>(400 - wy * 80);
        const Uint32 v = static_cast<Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
        SDL_Color c;
        SDL_GetRGBA(v, frame->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    World world;
    SDL_Surface* frame = nullptr;
};

TEST_F(LineMeshTest, ABendIsRoundedOnItsOuterCornerAndNotSquared) {
    // Right, then up: the outer corner is below and right of (0, 0).
    line({{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}}, {1, 1, 1, 1});
    draw();
    EXPECT_EQ(at(0.12f, -0.12f).r, 255);  // inside the round: filled
    EXPECT_EQ(at(0.22f, -0.22f).r, 0);    // the square's corner beyond it: not
    EXPECT_EQ(at(-0.1f, 0.1f).r, 255);    // the inner corner
}

TEST_F(LineMeshTest, ASeeThroughLineShowsWhatIsBehindIt) {
    line({{-2, 0, 0}, {2, 0, 0}}, {1, 0, 0, 1}, 0);
    // The frame's opaque fills leave the renderer copying rather than
    // blending; a see-through line has to blend all the same.
    line({{0, -2, 0}, {0, 2, 0}}, {0, 0, 1, 0.5f}, 1);
    draw();
    const SDL_Color crossing = at(0, 0);
    EXPECT_NEAR(crossing.r, 128, 2);
    EXPECT_NEAR(crossing.b, 128, 2);
}

}  // namespace
}  // namespace engine::sdl
