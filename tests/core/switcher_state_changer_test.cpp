// Tapped props: switches (objects, looping and one-shot effects) and props
// that step through their looks.
#include <gmock/gmock.h>

#include "core/pan_lock.h"
#include "core/room_fixture.h"
#include "core/state_changer_object.h"
#include "core/switcher_object.h"
#include "platform/anim/particle_system.h"

namespace lantern::testing {
namespace {

using ::testing::ElementsAre;

// Builds the room but runs no frame, so a test can attach and configure its components first and
// then call frame itself before pressing.
class TappedPropTest : public RoomTest {
  protected:
    TappedPropTest() { buildRoom(); }

    // A 1 × 1 button at (x, 0) with a box collider.
    engine::GameObject& button(const std::string& name, float x) {
        auto& o = object(name, {x, 0, 0});
        sprite(o, {1, 1}, 10);
        box(o, {1, 1});
        return o;
    }
    engine::ParticleSystem& effect(const std::string& name, float duration) {
        auto& o = object(name);
        auto& ps = o.addComponent<engine::ParticleSystem>();
        // With automatic start turned off, an effect that is found playing was started by a press.
        ps.playOnAwake = false;
        ps.duration = duration;
        return ps;
    }
    // A press takes two frames, one for the touch and one for the release, which reuses the last
    // finger position. That is about 0.03 s and counts in the timed tests.
    void press(float x) {
        down({x, 0, 0});
        up();
    }
    // Compares the whole text, which is the object carrying the source, then the clip. "Lamp:
    // click" thus means the switch's own source, while "Sounds: squeak" means the shared one.
    int plays(const std::string& text) const {
        int n = 0;
        for (const std::string& p : played())
            n += p == text;
        return n;
    }
};

TEST_F(TappedPropTest, AnObjectSwitchShowsThenHides) {
    auto& lamp = button("Lamp", 0);
    auto& glow = object("Glow");
    glow.setActive(false);
    auto& sw = lamp.addComponent<SwitcherObject>();
    sw.arrayOfToTurnOn.emplace_back(glow);
    sw.tappingSound = makeClip("click");
    frame();
    ASSERT_NE(sw.audioSource(), nullptr);  // made for it: loops at 0.3, never by itself
    EXPECT_TRUE(sw.audioSource()->loop);
    EXPECT_FALSE(sw.audioSource()->playOnAwake);
    EXPECT_TRUE(lamp.getComponent<engine::BoxCollider2D>()->isTrigger);

    press(0);
    EXPECT_TRUE(glow.activeSelf());
    // Despite its name this works as a flag here: false after the press that switches on, true
    // after the one that switches off.
    EXPECT_FALSE(sw.touchCount);
    press(0);
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_TRUE(sw.touchCount);
    EXPECT_EQ(plays("Lamp: click"), 2);
}

TEST_F(TappedPropTest, ALoopingEffectRunsWithItsSoundUntilTheNextPress) {
    auto& tap = button("Tap", 0);
    auto& water = effect("Water", 2);
    auto& sw = tap.addComponent<SwitcherObject>();
    sw.isParticleSystemBased = true;
    sw.arrayOfParticleSystems.emplace_back(water);
    sw.tappingSound = makeClip("running water", 1);
    frame();

    press(0);
    // Longer than both the 2 s effect and the 1 s clip, so either would have run out by now if it
    // did not loop.
    settle(3);
    EXPECT_TRUE(water.isEmitting());
    EXPECT_TRUE(sw.audioSource()->isPlaying());
    EXPECT_FALSE(sw.touchCount);
    press(0);
    EXPECT_FALSE(water.isEmitting());
    EXPECT_FALSE(sw.audioSource()->isPlaying());
    // Stopping also lets go of the clip, so the source is left empty until the next press.
    EXPECT_EQ(sw.audioSource()->clip, nullptr);
    EXPECT_TRUE(sw.touchCount);
}

TEST_F(TappedPropTest, AOneShotEffectPlaysPerPressAndTheFirstTimerSilencesBoth) {
    auto& horn = button("Horn", 0);
    auto& puff = effect("Puff", 1);
    puff.loop = false;
    auto& sw = horn.addComponent<SwitcherObject>();
    sw.isParticleSystemBased = true;
    // The looping test above leaves this field at its default; here it has to be cleared to get
    // one effect per press.
    sw.isParticleLoopBased = false;
    sw.arrayOfParticleSystems.emplace_back(puff);
    // At 5 s the clip cannot end by itself within this test, so silence at the end means that
    // something stopped it.
    sw.tappingSound = makeClip("toot", 5);
    frame();

    press(0);  // t = 0
    settle(0.5f);
    press(0);  // t ≈ 0.53: plays again
    EXPECT_TRUE(sw.touchCount);
    EXPECT_EQ(plays("Horn: toot"), 2);
    // About 1.07 s have passed since the first press, beyond the effect's duration of 1 s. The
    // second press's own second would last until about 1.53 s, so the sound was cut by the first
    // timer.
    settle(0.5f);  // the first press's second is up
    EXPECT_FALSE(sw.audioSource()->isPlaying());
    // The second press came about half a second ago, so the restarted effect is still within its
    // duration.
    EXPECT_TRUE(puff.isPlaying());
}

TEST_F(TappedPropTest, ThreeLooksCycleAndTheCountWrapsOnTheFourthPress) {
    auto& toy = button("Toy", 0);
    std::vector<std::shared_ptr<const engine::Sprite>> looks = {
        makeSprite({1, 1}, "red"), makeSprite({1, 1}, "green"), makeSprite({1, 1}, "blue")};
    auto& changer = toy.addComponent<StateChangerObject>();
    changer.isSpriteBased = true;
    changer.arrayOfSpritesToChangeWith = looks;
    changer.tappingSound = makeClip("squeak");
    frame();

    std::vector<std::string> shown;
    std::vector<int> counts;
    for (int i = 0; i < 5; ++i) {
        press(0);
        shown.push_back(toy.getComponent<engine::SpriteRenderer>()->sprite->name);
        counts.push_back(changer.touchCount);
    }
    // Press n shows look n and leaves the count at n. On the fourth press the count of 3 is used
    // up, so the first look returns and the count becomes 1, not 4.
    EXPECT_THAT(shown, ElementsAre("red", "green", "blue", "red", "green"));
    EXPECT_THAT(counts, ElementsAre(1, 2, 3, 1, 2));
    EXPECT_EQ(plays("Sounds: squeak"), 5);
}

TEST_F(TappedPropTest, AnAnimatedStateChangerPlaysTheNextClip) {
    auto& toy = button("Toy", 0);
    auto& animator = toy.addComponent<engine::Animator>();
    std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
    for (const char* name : {"spin", "hop"}) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        c->length = 1;
        clips.push_back(c);
    }
    animator.clips = clips;
    auto& changer = toy.addComponent<StateChangerObject>();
    changer.arrayOfAnimatioinClips = clips;
    frame();
    press(0);
    EXPECT_EQ(animator.currentState(), "spin");
    press(0);
    // With two clips the third press wraps around: spin, hop, spin.
    press(0);
    EXPECT_EQ(animator.currentState(), "spin");
}

TEST_F(TappedPropTest, APressHoldsTheCameraButAReplayedPressLeavesItAlone) {
    auto& lamp = button("Lamp", -2);
    auto& sw = lamp.addComponent<SwitcherObject>();
    auto& toy = button("Toy", 2);
    auto& changer = toy.addComponent<StateChangerObject>();
    changer.isSpriteBased = true;
    changer.arrayOfSpritesToChangeWith = {makeSprite({1, 1}, "a"), makeSprite({1, 1}, "b")};
    frame();

    // The lock is static and shared by both props, so each release must free it before the other
    // button is touched. Streaming x names the button that failed.
    for (float x : {-2.0f, 2.0f}) {
        down({x, 0, 0});
        EXPECT_TRUE(PanLock::stop) << x;
        up();
        EXPECT_FALSE(PanLock::stop) << x;
    }
    settle(0.1f);

    // A restore replays presses between touches: the lock stays as it was.
    for (bool lock : {false, true}) {
        PanLock::stop = lock;
        sw.Press();
        changer.Press();
        // The touch above left the count at 1, so these two calls show "b" and then wrap to "a",
        // covering both paths in each round.
        changer.Press();
        EXPECT_EQ(PanLock::stop, lock);
    }
}

TEST_F(TappedPropTest, ACountFromADamagedSaveStartsTheLooksOver) {
    auto& toy = button("Toy", 0);
    auto& changer = toy.addComponent<StateChangerObject>();
    changer.isSpriteBased = true;
    changer.arrayOfSpritesToChangeWith = {makeSprite({1, 1}, "a"), makeSprite({1, 1}, "b")};
    frame();
    // Used directly as an index, -4 would point before the array. Press must treat it as a fresh
    // start, so the result equals that of a first press: look "a" and a count of 1.
    changer.touchCount = -4;
    changer.Press();
    EXPECT_EQ(toy.getComponent<engine::SpriteRenderer>()->sprite->name, "a");
    EXPECT_EQ(changer.touchCount, 1);
}

}  // namespace
}  // namespace lantern::testing
