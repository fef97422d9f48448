/*
 * Drives tweens through whole world frames with chosen time steps and checks the values they
 * write, the frame they complete in and how often their callbacks run. The fixture owns a world
 * with one object and counts frames, so a callback can record when it fired. Expected values come
 * from simple fractions of elapsed time, since tweens run linearly unless an ease is set. Work
 * that has to happen inside a frame goes through a one-shot component hook, because a tween made
 * there is first applied at its start value, while one made between frames advances in the next
 * step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/anim/tween_manager.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

// Runs a callback from update, i.e. inside a frame before the tween step.
struct Hook : Component {
    std::function<void()> onUpdate;
    void update() override {
        // Emptying the member before the call makes the hook run once, and lets the callback
        // install a new one without it being wiped afterwards.
        if (auto fn = std::exchange(onUpdate, nullptr))
            fn();
    }
};

struct Tint : Component {
    Color color;
};

// The callback is taken by value, so the coroutine frame keeps its own copy across the wait, after
// the caller's temporary is gone.
Routine waitThen(double seconds, std::function<void()> fn) {
    co_await wait(seconds);
    fn();
}

class TweenTest : public ::testing::Test {
  protected:
    // The counter goes up after the step, so callbacks running inside the step see the zero-based
    // index of the current frame.
    void frame(float dt = 1.0f / 60.0f) {
        FrameInput in;
        in.deltaTime = dt;
        world.step(in);
        ++frames;
    }
    TweenManager& tweens() { return world.tweens(); }
    World world;
    GameObject& obj = world.createObject("prop");
    Transform& t = obj.transform();
    int frames = 0;
};

struct DeltaCase {
    float dt;
    // Counts the frames that advance the tween, not the one that makes it: at 0.25 s two are
    // needed, at 1.5 s a single one overshoots the end.
    int framesToFinish;  // for a 0.5 s tween
    // Lets GoogleTest print the parameter readably when a case fails.
    friend std::ostream& operator<<(std::ostream& os, const DeltaCase& c) {
        return os << "dt " << c.dt;
    }
};

class TweenDeltaTest : public TweenTest, public ::testing::WithParamInterface<DeltaCase> {};

// A tween made in update finishes in the same frame as a routine waiting as
// long, started alongside it; its completion runs once, after the final value.
TEST_P(TweenDeltaTest, MadeInUpdateFinishesWithAnEqualWaitAndCompletesOnce) {
    const auto [dt, expected] = GetParam();
    auto& hook = obj.addComponent<Hook>();
    int completions = 0, tweenFrame = -1, routineFrame = -1;
    Vec3 atCompletion;
    hook.onUpdate = [&] {
        tweens().move(t, {4, 0, 0}, 0.5f).setOnComplete([&] {
            ++completions;
            tweenFrame = frames;
            atCompletion = t.position();
        });
        hook.startRoutine(waitThen(0.5, [&] { routineFrame = frames; }));
    };
    frame(dt);  // frame 0: made, applied at its start value
    EXPECT_EQ(t.position().x, 0);
    // The bound of 200 ends the loop if the completion never comes; the slowest case needs 30
    // frames.
    for (int i = 0; i < 200 && tweenFrame < 0; ++i) {
        frame(dt);
        if (tweenFrame < 0) {
            EXPECT_GT(t.position().x, 0);
            EXPECT_LT(t.position().x, 4);
        }
    }
    // Extra frames would expose a second completion or a tween that lingers in the count.
    for (int i = 0; i < 5; ++i)
        frame(dt);
    EXPECT_EQ(completions, 1);
    // Frame 0 only makes the tween, so the index equals the number of advancing frames: at 0.25 s,
    // x is 0, 2 and 4 in frames 0, 1 and 2.
    EXPECT_EQ(tweenFrame, expected);
    EXPECT_EQ(routineFrame, expected);
    EXPECT_EQ(atCompletion, (Vec3{4, 0, 0}));
    EXPECT_EQ(tweens().count(), 0);
}

// Made between frames (as a test or a scene load does), a tween advances in
// the very next frame.
TEST_P(TweenDeltaTest, MadeBetweenFramesAdvancesFromTheNextFrame) {
    const auto [dt, expected] = GetParam();
    int completedAt = -1;
    tweens().localMove(t, {0, 2, 0}, 0.5f).setOnComplete([&] { completedAt = frames; });
    for (int i = 0; i < 200 && completedAt < 0; ++i)
        frame(dt);
    EXPECT_EQ(completedAt + 1, expected);  // one frame sooner than when made in update
    EXPECT_EQ(t.localPosition(), (Vec3{0, 2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Deltas, TweenDeltaTest,
                         ::testing::Values(DeltaCase{1.0f / 60, 30}, DeltaCase{1.0f / 30, 15},
                                           DeltaCase{0.25f, 2}, DeltaCase{1.5f, 1}));

TEST_F(TweenTest, TimeScaleZeroFreezesTweensAndTheirDelays) {
    int completions = 0;
    tweens().scale(t, 3.0f, 0.5f).setOnComplete([&] { ++completions; });
    tweens().moveX(t, 5, 0.5f).setDelay(0.3f);
    // Brings the scale halfway from 1 to 3, and uses up 0.25 s of the 0.3 s delay.
    frame(0.25f);
    world.time().setTimeScale(0);
    for (int i = 0; i < 20; ++i)
        frame(0.25f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2);
    EXPECT_EQ(t.position().x, 0);
    EXPECT_EQ(completions, 0);
    world.time().setTimeScale(1);
    frame(0.25f);
    EXPECT_EQ(t.localScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(completions, 1);
    // Scaled time is now 0.5 s, of which 0.2 s lies past the delay: 0.2 / 0.5 of the way to 5 is
    // 2. Time left over from the delay therefore counts towards the movement.
    EXPECT_FLOAT_EQ(t.position().x, 2);
}

TEST_F(TweenTest, EachLoopRestartsFromTheStartValueAndCompletesAfterTheLast) {
    t.setPosition({1, 0, 0});
    int completions = 0;
    tweens().moveX(t, 5, 1).setLoops(3).setOnComplete([&] { ++completions; });
    std::vector<float> xs;
    for (int i = 0; i < 14; ++i) {
        frame(0.25f);
        xs.push_back(t.position().x);
    }
    // A cycle boundary shows the start of the next cycle, so the fourth frame gives 1 and not 5.
    // Only the end of the last cycle, in the twelfth frame, lands on 5, and the two frames after
    // it stay there.
    EXPECT_THAT(xs, ::testing::ElementsAre(2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 5, 5, 5));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LoopsSurviveOneLargeDelta) {
    int completions = 0;
    tweens().moveX(t, 4, 1).setLoops(3).setOnComplete([&] { ++completions; });
    frame(1.5f);
    EXPECT_FLOAT_EQ(t.position().x, 2);  // second cycle, halfway
    // Total time is now 3 s, the exact end of the third cycle, so this is the target and not a
    // restart at 0.
    frame(1.5f);
    EXPECT_EQ(t.position().x, 4);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    int completions = 0;
    auto h = tweens().moveY(t, 8, 1).setLoops(-1).setOnComplete([&] { ++completions; });
    // The steps range from a fraction of a cycle to a hundred cycles at once.
    for (float dt : {0.25f, 1.5f, 1.0f / 60, 0.25f, 100.0f})
        for (int i = 0; i < 50; ++i)
            frame(dt);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(h.alive());
    EXPECT_GE(t.position().y, 0);
    // Strictly below 8, because the end of a cycle already reads as the start of the next.
    EXPECT_LT(t.position().y, 8);
}

TEST_F(TweenTest, PauseAllStopsOnlyThatTargetUntilResumed) {
    auto& other = world.createObject("other");
    int done = 0, otherDone = 0;
    tweens().move(t, {2, 0, 0}, 1).setOnComplete([&] { ++done; });
    tweens().scale(t, 2.0f, 1).setOnComplete([&] { ++done; });
    tweens().move(other.transform(), {2, 0, 0}, 1).setOnComplete([&] { ++otherDone; });
    frame(0.25f);
    tweens().pauseAll(t);  // the transform stands for its object
    // Five seconds, ample for the other object's one-second tween to finish while these two stand
    // still.
    for (int i = 0; i < 20; ++i)
        frame(0.25f);
    EXPECT_FLOAT_EQ(t.position().x, 0.5f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(otherDone, 1);
    EXPECT_EQ(tweens().count(obj), 2);
    tweens().resumeAll(obj);
    // The 0.25 s spent before the pause still counts, so three more frames complete the second.
    for (int i = 0; i < 3; ++i)
        frame(0.25f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(t.position(), (Vec3{2, 0, 0}));
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAreWithoutCompleting) {
    int done = 0;
    auto a = tweens().move(t, {4, 0, 0}, 1).setOnComplete([&] { ++done; });
    tweens().scale(t, 4.0f, 1).setOnComplete([&] { ++done; });
    frame(0.25f);
    a.kill();
    frame(0.25f);
    tweens().killAll(obj);
    for (int i = 0; i < 8; ++i)
        frame(0.25f);
    EXPECT_EQ(done, 0);
    // Killed after a quarter of the way to 4. The scale ran one frame longer, to half of the way
    // from 1 to 4, hence 2.5 below.
    EXPECT_FLOAT_EQ(t.position().x, 1);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.5f);
    EXPECT_FALSE(a.alive());
    a.setDelay(1).setLoops(2).resume();  // harmless on a dead tween
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    auto& doomed = world.createObject("doomed");
    auto& tint = obj.addComponent<Tint>();
    auto& killer = obj.addComponent<Hook>();
    int done = 0, applied = 0;
    tweens().move(doomed.transform(), {4, 0, 0}, 1).setOnComplete([&] { ++done; });
    // Bound to the component, not its object: obj lives on, so destroying tint alone has to end
    // this tween.
    tweens()
        .colorTween(tint, Color{1, 1, 1, 1}, Color{0, 0, 0, 1}, 1, [&](Color) { ++applied; })
        .setOnComplete([&] { ++done; });
    frame(0.25f);
    EXPECT_EQ(applied, 1);
    // Destroyed during a frame: gone at its end, but already untouched by the
    // tween step of that frame.
    killer.onUpdate = [&] {
        world.destroy(doomed);
        world.destroy(tint);
    };
    for (int i = 0; i < 8; ++i)
        frame(0.25f);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens().count(), 0);
}

TEST_F(TweenTest, DelayThenOutBackReadsTheStartAfterTheDelayAndOvershoots) {
    t.setLocalPosition({-10, 1, 0});
    int completedAt = -1;
    tweens().localMoveX(t, 0, 0.7f).setDelay(0.2f).setEase(Ease::OutBack).setOnComplete([&] {
        completedAt = frames;
    });
    frame(0.1f);
    EXPECT_EQ(t.localPosition().x, -10);
    t.setLocalPosition({-20, 1, 0});  // moved while the tween waits
    float highest = -100;
    std::vector<float> xs;
    for (int i = 0; i < 12; ++i) {
        frame(0.1f);
        xs.push_back(t.localPosition().x);
        highest = std::max(highest, t.localPosition().x);
    }
    EXPECT_EQ(xs.front(), -20);  // started from where it was when the delay ended
    EXPECT_GT(highest, 0.5f);    // swung past the target
    // The first frame ran before the loop as index 0, so index 8 is the ninth frame, at 0.9 s.
    EXPECT_EQ(completedAt, 8);   // 0.2 s delay + 0.7 s at 0.1 s frames
    EXPECT_EQ(t.localPosition(), (Vec3{0, 1, 0}));
}

TEST_F(TweenTest, TweenMadeInACompletionCallbackStartsNextStep) {
    Vec3 afterFirst;
    tweens().move(t, {1, 0, 0}, 0.25f).setOnComplete([&] {
        // Made while the tween step is running. Were it advanced in that same step, y would
        // already have left 0 when the frame ends.
        tweens().move(t, {1, 4, 0}, 1);
        afterFirst = t.position();
    });
    frame(0.25f);
    EXPECT_EQ(afterFirst, (Vec3{1, 0, 0}));
    EXPECT_EQ(t.position(), (Vec3{1, 0, 0}));
    frame(0.25f);
    EXPECT_EQ(t.position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, RotationsTakeTheShortWay) {
    auto& parent = world.createObject("parent");
    t.setParent(&parent.transform(), false);
    parent.transform().setLocalEulerAngles({0, 0, 30});
    t.setEulerAngles({0, 0, 350});
    // World angles: 350 to 10 is 20 degrees through 0, so the middle is 0. The turned parent would
    // spoil this if local angles were used. The local tween below goes from 20 to 300 backwards
    // over 80 degrees, with its middle at 340.
    tweens().rotate(t, {0, 0, 10}, 1);
    auto& other = world.createObject("other");
    other.transform().setLocalEulerAngles({0, 0, 20});
    tweens().localRotate(other.transform(), {0, 0, 300}, 1);
    frame(0.5f);
    // Distance around the circle, so 359.995 counts as 0.005 away from 0.
    auto near = [](float deg, float want) {
        float d = std::fmod(std::fabs(deg - want), 360.0f);
        return std::min(d, 360 - d);
    };
    EXPECT_LT(near(t.eulerAngles().z, 0), 0.01f);
    EXPECT_LT(near(other.transform().localEulerAngles().z, 340), 0.01f);
    frame(0.5f);
    EXPECT_LT(near(t.eulerAngles().z, 10), 0.01f);
    EXPECT_LT(near(other.transform().localEulerAngles().z, 300), 0.01f);
}

TEST_F(TweenTest, SingleAxisTweensOnOneObjectCombine) {
    tweens().moveX(t, 2, 1);
    tweens().moveY(t, 4, 1);
    tweens().scaleY(t, 3, 1);
    frame(1);
    // Each tween has to write its own axis only; if moveY also wrote the x it started with, it
    // would undo moveX.
    EXPECT_EQ(t.position(), (Vec3{2, 4, 0}));
    EXPECT_EQ(t.localScale(), (Vec3{1, 3, 1}));
}

TEST_F(TweenTest, ColorTweenCanReadItsStartWhenItStarts) {
    auto& tint = obj.addComponent<Tint>();
    tint.color = {1, 0, 0, 1};
    int done = 0;
    // The start colour is given as a getter, which is first consulted when the delay ends. Red is
    // replaced by green during the delay, so the blend runs from green to blue.
    tweens()
        .colorTween(
            tint, [&] { return tint.color; }, Color{0, 0, 1, 1}, 1,
            [&](Color c) { tint.color = c; })
        .setDelay(0.5f)
        .setLoops(-1);
    // The setter adds up what it receives, so a total of 10 means the final value arrived once.
    tweens().floatTween(tint, 0, 10, 0, [&](float v) { done += static_cast<int>(v); });
    frame(0.25f);
    tint.color = {0, 1, 0, 1};
    frame(0.25f);
    frame(0.5f);
    EXPECT_EQ(tint.color, (Color{0, 0.5f, 0.5f, 1}));
    frame(0.5f);  // the next cycle starts from green again
    // By now the tween has overwritten tint.color with the half blend, so green can come only from
    // a start value kept since the first cycle.
    EXPECT_EQ(tint.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(done, 10);  // a zero-length tween lands at once
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    // Walks the enumerators by number, so it relies on their values being contiguous from Linear
    // to InOutBounce.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(applyEase(static_cast<Ease>(e), 1), 1) << e;
    }
    EXPECT_FLOAT_EQ(applyEase(Ease::Linear, 0.3f), 0.3f);
    // The back curves leave the range 0 to 1 in between, so the result must not be clamped.
    EXPECT_GT(applyEase(Ease::OutBack, 0.8f), 1);
    EXPECT_LT(applyEase(Ease::InBack, 0.2f), 0);
}

}  // namespace
}  // namespace engine
