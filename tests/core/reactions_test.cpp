// Reactions: a jug that pours while held, a paper plane whose trail ends when
// it is taken, a mat that sparkles what is put on it, a line that unfolds
// what is hung on it.
#include <gmock/gmock.h>

#include <cmath>

#include "core/aeroplane_part_handler.h"
#include "core/interactable_event_handler.h"
#include "core/room_fixture.h"
#include "core/turnparticles_on.h"
#include "core/unfolded.h"
#include "platform/anim/particle_system.h"

namespace lantern::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Stands for the clothing item that unfolds when placed.
struct FoldedCloth : engine::Component {
    int opened = 0;
    void open() { ++opened; }
};

class ReactionsTest : public RoomTest {
  protected:
    ReactionsTest() {
        types.add<FoldedCloth>("FoldedCloth").method<&FoldedCloth::open>("open");
        buildRoom();
        ground("Floor", {0, -3, 0}, {24, 1});
    }
    engine::ParticleSystem& effect(engine::GameObject& on, bool playing) {
        auto& o = object(on.name() + " effect", pos(on), &on.transform());
        auto& ps = addConfigured<engine::ParticleSystem>(
            o, [&](engine::ParticleSystem& p) { p.playOnAwake = playing; });
        return ps;
    }
    float angleOf(const Interactable& p) const {
        float z = p.transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    engine::AudioSource& loop() const { return *sounds->loopSource.get(); }
};

TEST_F(ReactionsTest, AJugTiltsAndPoursWhileHeldAndTurnsBackWhenLetGo) {
    Interactable& jug = prop("Jug", {0, -3, 0}, {0.8f, 1});
    jug.transform().setEulerAngles({0, 0, 15});
    auto& pour = jug.gameObject().addComponent<InteractableEventHandler>();
    pour.rotationAngle = 120;
    pour.grainPS = effect(jug.gameObject(), false);
    pour.soundToPlay = makeClip("glug");
    frame();

    down({0, -3, 0});
    EXPECT_TRUE(loop().isPlaying());
    EXPECT_EQ(loop().clip->name, "glug");
    EXPECT_TRUE(pour.grainPS->isEmitting());
    settle(0.5f);
    EXPECT_NEAR(angleOf(jug), 120, 0.01);
    settle(1);
    EXPECT_TRUE(loop().isPlaying());

    up();
    frames(2);  // the release reaches the prop 0.05 s after the finger lifts
    EXPECT_TRUE(loop().isPlaying());
    frames(1 + 12);  // then 0.2 s
    EXPECT_NEAR(angleOf(jug), 15, 0.01);
    EXPECT_FALSE(loop().isPlaying());
    EXPECT_FALSE(pour.grainPS->isEmitting());
}

TEST_F(ReactionsTest, LettingGoStopsWhateverLoopPlaysAndAQuickTapEndsUpright) {
    Interactable& jug = prop("Jug", {0, -3, 0}, {0.8f, 1});
    auto& pour = jug.gameObject().addComponent<InteractableEventHandler>();
    pour.rotationAngle = 120;
    pour.soundToPlay = makeClip("glug");
    frame();

    down({0, -3, 0});
    sounds->PlayLoop(makeClip("music box"));  // something else took the loop meanwhile
    frames(5);
    up();  // well before the half-second tilt is over
    settle(1);
    EXPECT_FALSE(loop().isPlaying());
    EXPECT_NEAR(angleOf(jug), 0, 0.01);
}

TEST_F(ReactionsTest, APaperPlanesTrailEndsWhenItIsTaken) {
    Interactable& plane = prop("Plane", {0, 1, 0}, {1, 0.4f});
    auto& trail = effect(plane.gameObject(), true);
    plane.gameObject().addComponent<AeroplanePartHandler>().grainPS = trail;
    frame();
    EXPECT_TRUE(trail.isEmitting());
    down({0, 1, 0});
    EXPECT_FALSE(trail.isEmitting());
}

TEST_F(ReactionsTest, AMatSparklesThePropOnItsFirstPointOnceItHasLanded) {
    auto& mat = area("Mat", {3, -1, 0}, {2, 0.5f}, 2);
    mat.gameObject().addComponent<TurnparticlesOn>();
    Interactable& cup = prop("Cup", {-3, -3, 0}, {0.5f, 0.5f});
    allow(cup, mat);
    auto& sparkles = effect(cup.gameObject(), false);
    frame();

    down({-3, -3, 0});
    move({2.5f, -1, 0});
    up();
    frames(3 + 14);  // the release, then the glide up to its last frame
    EXPECT_FALSE(sparkles.isPlaying());
    frame();
    EXPECT_EQ(cup.transform().parent(), mat.arrayOfPoints[0].get());
    EXPECT_TRUE(sparkles.isPlaying());
}

TEST_F(ReactionsTest, AMatWithNothingToSparkleSaysSoOnce) {
    auto& mat = area("Mat", {3, -1, 0}, {2, 0.5f}, 2);
    mat.gameObject().addComponent<TurnparticlesOn>();
    Interactable& plain = prop("Plain Cup", {-3, -3, 0}, {0.5f, 0.5f});  // no effect child
    Interactable& other = prop("Other Cup", {-5, -3, 0}, {0.5f, 0.5f});
    allow(plain, mat);
    allow(other, mat);
    frame();
    drag({-5, -3, 0}, {3.5f, -1, 0});  // onto the second point: the first is empty
    drag({-3, -3, 0}, {2.5f, -1, 0});  // onto the first, with nothing to sparkle
    int reports = 0;
    for (const std::string& line : logs())
        reports += line.find("TurnparticlesOn") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_THAT(logs(), Contains(HasSubstr("nothing rests on the area's first point")));
}

TEST_F(ReactionsTest, ALineUnfoldsWhatHasJustBeenHungOnIt) {
    auto& line = area("Line", {3, 1, 0}, {3, 0.5f}, 2);
    line.gameObject().addComponent<Unfolded>();
    Interactable& towel = prop("Towel", {-3, -3, 0}, {0.6f, 0.6f});
    auto& cloth = towel.gameObject().addComponent<FoldedCloth>();
    Interactable& ball = prop("Ball", {-5, -3, 0}, {0.6f, 0.6f});
    allow(towel, line);
    allow(ball, line);
    frame();

    drag({-3, -3, 0}, {3.7f, 1, 0});
    EXPECT_EQ(cloth.opened, 1);
    drag({-5, -3, 0}, {2.3f, 1, 0});  // a ball has nothing to unfold
    EXPECT_THAT(logs(), Contains(HasSubstr("\"Ball\" has no \"open\" operation")));
}

}  // namespace
}  // namespace lantern::testing
