// The desktop run without a display: fixed steps, events from SDL's queue,
// quitting, and a screenshot that is exactly the software-drawn frame.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app_services.h"
#include "platform/backend/sdl/desktop_loop.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

// Gives each test a small world with a camera and one labelled box, and options for a silent run
// without a window. Every FrameInput the loop hands over is recorded, so tests can check what the
// game was given.
class DesktopLoopTest : public ::testing::Test {
  protected:
    DesktopLoopTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        // Matches the 900 × 600 and 1200 × 800 pictures used below, both 3:2.
        cam.addComponent<Camera>().setAspect(1.5f);
        auto look = std::make_shared<Sprite>();
        look->name = "box";
        look->size = {3, 2};
        look->label = "Box";
        SpriteShape s;
        s.kind = SpriteShape::Kind::RoundedRect;
        s.fill = {0.9f, 0.7f, 0.2f, 1};
        s.outline = {0.3f, 0.2f, 0, 1};
        look->shapes.push_back(s);
        auto& box = world.createObject("box");
        box.addComponent<SpriteRenderer>().setSprite(look);
        options.headless = true;
        options.sound = false;
        options.say = [this](const std::string& line) { said.push_back(line); };
    }
    // The input is stored before the world steps, so frames holds it just as the loop made it.
    DesktopOutcome run() {
        return runDesktop(
            world,
            [this](const FrameInput& f) {
                frames.push_back(f);
                world.step(f);
            },
            options);
    }
    World world;
    DesktopOptions options;
    std::vector<FrameInput> frames;
    std::vector<std::string> said;
};

TEST_F(DesktopLoopTest, HeadlessRunStepsFixedFramesAndSavesTheLastOneExactly) {
    options.frames = 5;
    options.width = 900;
    options.height = 600;
    options.screenshot = ::testing::TempDir() + "lantern_loop_shot.png";
    // A picture left by an earlier run would otherwise let the test pass without anything being
    // saved.
    std::remove(options.screenshot.c_str());
    const DesktopOutcome out = run();
    ASSERT_EQ(out.exitCode, 0) << out.message;
    EXPECT_TRUE(out.windowless);
    EXPECT_EQ(out.frames, 5);
    ASSERT_EQ(frames.size(), 5u);
    for (const FrameInput& f : frames) {
        // The step is a fixed sixtieth of a second, not measured time, so results do not depend on
        // the machine's speed.
        EXPECT_FLOAT_EQ(f.deltaTime, 1.0f / 60);
        EXPECT_EQ(f.screenWidth, 900);
        EXPECT_EQ(f.screenHeight, 600);
    }
    EXPECT_NE(out.note.find("lantern_loop_shot.png"), std::string::npos);

    SDL_Surface* png = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    // The PNG loader picks its own pixel format, so the picture is brought to 32-bit ARGB before
    // its bytes are compared.
    SDL_Surface* loaded = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    // Drawn from the world as the fifth step left it. Another step before this line could change
    // the scene and make the comparison meaningless.
    SDL_Surface* expected = renderToSurface(world, 900, 600);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(loaded->w, 900);
    ASSERT_EQ(loaded->h, 600);
    bool same = true;
    // Rows are compared one at a time because a surface's pitch may be larger than its 900 × 4 =
    // 3600 bytes of pixels.
    for (int y = 0; y < 600 && same; ++y)
        same =
            std::memcmp(static_cast<Uint8*>(loaded->pixels) + y * loaded->pitch,
                        static_cast<Uint8*>(expected->pixels) + y * expected->pitch, 900 * 4) == 0;
    EXPECT_TRUE(same);
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(expected);
    std::remove(options.screenshot.c_str());
}

TEST_F(DesktopLoopTest, QueuedEventsReachTheGameAndTheRunEndsWhenAsked) {
    options.frames = 100;
    int stepped = 0;
    const DesktopOutcome out = runDesktop(
        world,
        [&](const FrameInput& f) {
            frames.push_back(f);
            world.step(f);
            // Pushed while the first frame is being stepped, after that frame's input was made, so
            // the key must show up in the second frame and be gone in the third.
            if (++stepped == 1) {
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
                SDL_PushEvent(&e);
            }
            // Asked for during the third step: that frame still counts and no fourth follows,
            // although the limit is 100.
            if (stepped == 3)
                world.app().requestQuit();
        },
        options);
    EXPECT_EQ(out.exitCode, 0) << out.message;
    EXPECT_EQ(out.frames, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].backPressed);
    EXPECT_TRUE(frames[1].backPressed);
    EXPECT_FALSE(frames[2].backPressed);
    EXPECT_TRUE(out.note.empty());  // no screenshot asked for
}

TEST_F(DesktopLoopTest, HeadlessRunWithoutAFrameCountLastsItsSeconds) {
    // With no frame count set, the length comes from the seconds: 0.5 × 60 steps a second = 30
    // frames.
    options.windowlessSeconds = 0.5;
    options.screenshot = ::testing::TempDir() + "lantern_windowless.png";
    const DesktopOutcome out = run();
    EXPECT_EQ(out.exitCode, 0) << out.message;
    EXPECT_EQ(out.frames, 30);
    SDL_Surface* png = IMG_Load(options.screenshot.c_str());
    ASSERT_NE(png, nullptr);
    // The test sets no size, so this is the default width.
    EXPECT_EQ(png->w, 1200);
    SDL_FreeSurface(png);
    std::remove(options.screenshot.c_str());
}

}  // namespace
}  // namespace engine::sdl
