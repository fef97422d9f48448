// A frame that meets many new sprite looks at once (a scene's first frame)
// draws them over a few frames instead of in one long one; pictures draw
// everything at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

// Two screen-sized looks (about 1.4 M texels each at 80 pixels a unit), one
// on each half of the 1200 × 800 screen.
class DrawBudgetTest : public ::testing::Test {
  protected:
    DrawBudgetTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>().setAspect(1.5f);
        add("left", {-7.5f, 0, 0}, {1, 0, 0, 1});
        add("right", {7.5f, 0, 0}, {0, 1, 0, 1});
        target = SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        software = SDL_CreateSoftwareRenderer(target);
        painter = std::make_unique<WorldPainter>(software, "content");
    }
    ~DrawBudgetTest() override {
        painter.reset();
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(target);
    }
    void add(const char* name, Vec3 at, Color fill) {
        auto look = std::make_shared<Sprite>();
        look->name = name;
        look->size = {15, 10};
        SpriteShape shape;
        shape.fill = fill;
        look->shapes.push_back(shape);
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<SpriteRenderer>().setSprite(look);
    }
    void paint() {
        world.step({});
        painter->paint(world);
        SDL_RenderFlush(software);
    }
    static bool green(SDL_Surface* s, int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b,
                    &a);
        return g > 200 && r < 50;
    }
    static bool red(SDL_Surface* s, int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b,
                    &a);
        return r > 200 && g < 50;
    }

    World world;
    SDL_Surface* target = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<WorldPainter> painter;
};

TEST_F(DrawBudgetTest, NewLooksBeyondTheFramesBudgetWaitForTheNextFrame) {
    paint();
    EXPECT_TRUE(red(target, 300, 400));
    EXPECT_FALSE(green(target, 900, 400));  // over the budget: left for the next frame
    paint();
    EXPECT_TRUE(red(target, 300, 400));
    EXPECT_TRUE(green(target, 900, 400));
}

TEST_F(DrawBudgetTest, APictureDrawsEveryLookAtOnce) {
    SDL_Surface* shot = renderToSurface(world, 1200, 800);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(red(shot, 300, 400));
    EXPECT_TRUE(green(shot, 900, 400));
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace engine::sdl
