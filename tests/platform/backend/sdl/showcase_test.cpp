// The engine's showcase room (test content of its own): it loads, draws its
// props in sorting order, and its button rings the chime and makes the
// lantern sparkle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/anim/particle_system.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"
#include "platform/scene/game_object.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine::sdl {
namespace {

class ShowcaseTest : public ::testing::Test {
  protected:
    ShowcaseTest() {
        registerEngineTypes(types);
        world.setTypeRegistry(&types);
    }
    void SetUp() override {
        for (const auto& e : world.scenes().setContentDirectory(LANTERN_SHOWCASE_DIR))
            ADD_FAILURE() << e;
        for (const auto& e : world.scenes().loadNow("Showcase"))
            ADD_FAILURE() << e;
    }
    TypeRegistry types;
    World world;
    FrameInput input;
};

TEST_F(ShowcaseTest, ButtonRingsTheChimeAndTheLanternSparklesInFrontOfTheWall) {
    world.step(input);
    EXPECT_EQ(world.events().ofKind("audio.play").size(), 1u);  // the hello on start
    FrameInput click = input;
    click.clickedButtons = {"Ring Button"};
    world.step(click);
    for (int i = 0; i < 20; ++i)
        world.step(input);
    const auto plays = world.events().ofKind("audio.play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].text, "Chime: playground-chime");
    GameObject* sparkles = world.findPath("Lantern/Sparkles");
    ASSERT_NE(sparkles, nullptr);
    EXPECT_FALSE(sparkles->getComponent<ParticleSystem>()->particles().empty());

    SDL_Surface* frame = renderToSurface(world, 1200, 800, LANTERN_SHOWCASE_DIR);
    ASSERT_NE(frame, nullptr);
    if (const char* keep = std::getenv("LANTERN_KEEP_SHOWCASE_PNG"))
        savePng(frame, keep);
    // The ball (order 30) covers the table's left leg (order -40): blue, not wood.
    const int bx = 600 + static_cast<int>(1.75f * 80), by = 400 - static_cast<int>(-3.2f * 80);
    Uint8 r, g, b;
    SDL_GetRGB(static_cast<Uint32*>(frame->pixels)[by * frame->pitch / 4 + bx], frame->format, &r,
               &g, &b);
    EXPECT_GT(b, 200);
    EXPECT_LT(r, 100);
    SDL_FreeSurface(frame);
}

}  // namespace
}  // namespace engine::sdl
