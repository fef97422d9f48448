/*
 * Checks in which frame coroutine waits and delayed calls resume, how a zero time scale holds game
 * waits but not unscaled ones, and that routines end with their owner. Tests put a one-shot
 * function in host.onUpdate, so the routines begin inside the first frame's update. Each
 * resumption is noted as "frame:what" and compared with a list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

struct Host : Component {
    std::function<void(Host&)> onUpdate;
    void update() override {
        // exchange empties onUpdate before the call, so the function runs in one update only.
        if (auto fn = std::exchange(onUpdate, nullptr))
            fn(*this);
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    void frame(float dt) {
        FrameInput in;
        in.deltaTime = dt;
        world.step(in);
        // Counted after the step, so notes made during the first frame carry 0.
        ++frames;
    }
    void note(std::string what) { trace.push_back(std::to_string(frames) + ":" + what); }
    Routine twoWaits() {
        co_await wait(0.05);
        note("short");
        // Begins when the first wait resumes, not when the routine started. At 0.25 s a frame,
        // "short" comes in frame 1 and "long" two frames later, in 3.
        co_await wait(0.5);
        note("long");
    }
    Routine frozenAndNot() {
        co_await waitUnscaled(0.5);
        note("unscaled");
        co_await nextFrame();
        note("next");
    }
    World world;
    // Members initialise in declaration order, so world must stay above obj, and obj above host.
    GameObject& obj = world.createObject("host");
    Host& host = obj.addComponent<Host>();
    std::vector<std::string> trace;
    int frames = 0;
};

struct RoutineCase {
    float dt;
    std::vector<std::string> trace;  // "<frame>:<what>", started in frame 0's update
    friend std::ostream& operator<<(std::ostream& os, const RoutineCase& c) {
        return os << "dt " << c.dt;
    }
};

class RoutineDeltaTest : public RoutineTest, public ::testing::WithParamInterface<RoutineCase> {};

// A wait of s resumes in the first frame whose game time has reached the
// time it began plus s; a 0.05 s wait at 1/60 s resumes on the third frame.
TEST_P(RoutineDeltaTest, WaitsAndDelayedCallsResumeWhenTheirTimeIsReached) {
    host.onUpdate = [&](Host& h) {
        h.startRoutine(twoWaits());
        h.invokeAfter(0.5, [&] { note("delayed"); });
    };
    for (int i = 0; i < 60; ++i)
        frame(GetParam().dt);
    EXPECT_EQ(trace, GetParam().trace);
}

// At 1/30 s the 0.5 s call needs 15 frames. At 1.5 s one frame covers both waits of twoWaits, yet
// the second begins only in frame 1 and so resumes in frame 2.
INSTANTIATE_TEST_SUITE_P(
    Deltas, RoutineDeltaTest,
    ::testing::Values(RoutineCase{1.0f / 60, {"3:short", "30:delayed", "33:long"}},
                      RoutineCase{1.0f / 30, {"2:short", "15:delayed", "17:long"}},
                      RoutineCase{0.25f, {"1:short", "2:delayed", "3:long"}},
                      RoutineCase{1.5f, {"1:short", "1:delayed", "2:long"}}));

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotUnscaledOnes) {
    host.onUpdate = [&](Host& h) {
        h.startRoutine(twoWaits());
        h.startRoutine(frozenAndNot());
        h.invokeAfter(0.1, [&] { note("delayed"); });
    };
    world.time().setTimeScale(0);
    for (int i = 0; i < 40; ++i)
        frame(0.25f);
    EXPECT_THAT(trace, ElementsAre("2:unscaled", "3:next"));
    // Frame 40 adds 0.25 s of game time, enough for the 0.05 s and 0.1 s delays but not for the
    // 0.5 s wait that follows.
    world.time().setTimeScale(1);
    frame(0.25f);
    EXPECT_THAT(trace, ElementsAre("2:unscaled", "3:next", "40:short", "40:delayed"));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
    host.onUpdate = [&](Host& h) {
        h.startRoutine(twoWaits());
        h.invokeAfter(0.2, [&] { note("delayed"); });
    };
    frame(0.1f);
    world.destroy(host);
    // Two more seconds, well past all the delays, so an empty trace cannot come from stopping too
    // early.
    for (int i = 0; i < 20; ++i)
        frame(0.1f);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(world.routines().count(), 0u);
}

}  // namespace
}  // namespace engine
