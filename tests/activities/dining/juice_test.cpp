// The juice dispenser and the drinking spot: a cup under the stream fills
// only while the stream runs; something in the trigger point keeps the
// stream running until three seconds after it is gone; a cup held at the
// drinking spot is drunk, anything else there is left as it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "activities/dining/cup_juice.h"
#include "activities/dining/drink_juice.h"
#include "activities/dining/juice_particles.h"
#include "platform/anim/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern::testing {
namespace {

constexpr float kDt = 1.0f / 20;

class JuiceTest : public ::testing::Test {
  protected:
    JuiceTest() {
        stream = &world.createObject("Juice Particles").addComponent<engine::ParticleSystem>();
        stream->loop = true;
        stream->stop();  // it started when it was added
        trigger = &world.createObject("Juice Child").transform();
        engine::GameObject& place = world.createObject("JuiceCupPlacing");
        point = &world.createObject("Point", &place.transform()).transform();
        world.createObject("Dispenser").addComponent<Juiceparticles>();
        spot = &world.createObject("Hold").transform();
        spot->gameObject().addComponent<DrinkJuice>();
    }
    // A cup with its juice inside, full or empty.
    engine::GameObject& cup(const char* name, bool full) {
        engine::GameObject& c = world.createObject(name);
        engine::GameObject& inside = world.createObject("Inside", &c.transform());
        auto& juice =
            world.createObject("Juice", &inside.transform()).addComponent<engine::SpriteRenderer>();
        juice.color = {1, 1, 1, full ? 1.0f : 0.0f};
        return c;
    }
    float juiceOf(engine::GameObject& c) { return lantern::juiceOf(c.transform())->color.a; }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            engine::FrameInput in;
            in.deltaTime = kDt;
            world.step(in);
        }
    }

    engine::World world;
    engine::ParticleSystem* stream = nullptr;
    engine::Transform* trigger = nullptr;
    engine::Transform* point = nullptr;
    engine::Transform* spot = nullptr;
};

TEST_F(JuiceTest, ACupUnderAStoppedDispenserStaysEmptyAndFillsOnceTheStreamRuns) {
    engine::GameObject& c = cup("Cup 1", false);
    c.transform().setParent(point);
    run(1);
    EXPECT_EQ(juiceOf(c), 0);

    engine::GameObject& orange = world.createObject("Orange");
    orange.transform().setParent(trigger);
    run(0.1f);
    EXPECT_TRUE(stream->isEmitting());
    EXPECT_EQ(juiceOf(c), 1);
}

TEST_F(JuiceTest, TheStreamRunsWhileTheTriggerIsOccupiedAndStopsThreeSecondsAfter) {
    engine::GameObject& orange = world.createObject("Orange");
    orange.transform().setParent(trigger);
    // Occupied for five seconds: it never stops on the way.
    for (int i = 0; i < 100; ++i) {
        run(kDt);
        ASSERT_TRUE(stream->isEmitting()) << "frame " << i;
    }
    orange.transform().setParent(nullptr);
    run(2.9f);
    EXPECT_TRUE(stream->isEmitting());
    run(0.15f);
    EXPECT_FALSE(stream->isEmitting());
}

TEST_F(JuiceTest, SomethingWithoutACupsInsideIsLeftAloneUnderTheStream) {
    engine::GameObject& plate = world.createObject("Plate");
    plate.transform().setParent(point);
    world.createObject("Orange").transform().setParent(trigger);
    run(0.5f);  // nothing to fill, nothing breaks
    EXPECT_EQ(plate.transform().childCount(), 0);
    EXPECT_TRUE(stream->isEmitting());
}

TEST_F(JuiceTest, OnlyACupAtTheDrinkingSpotIsDrunk) {
    struct Case {
        const char* name;
        bool drunk;
    };
    for (const Case c :
         {Case{"Cup 1", true}, Case{"Cup 3", true}, Case{"Cup 4", false}, Case{"Bowl", false}}) {
        engine::GameObject& held = cup(c.name, true);
        held.transform().setParent(spot);
        run(kDt);
        EXPECT_EQ(juiceOf(held), c.drunk ? 0 : 1) << c.name;
        world.destroy(held);
        run(kDt);
    }
    // A cup without its inside is left as it is.
    engine::GameObject& bare = world.createObject("Cup 2");
    bare.transform().setParent(spot);
    run(kDt);
    EXPECT_EQ(bare.transform().childCount(), 0);
}

}  // namespace
}  // namespace lantern::testing
