/*
 * Drives animators and particle systems through whole world steps with chosen frame lengths, then
 * compares the resulting transforms, event calls and particles with values worked out by hand. The
 * fixture builds a cup with a lid, an animator and a receiver that notes each event with the
 * number of the frame it arrived in. Events find their methods by name through the type registry,
 * so the receiver's methods are registered there first. The particle tests reuse the same world
 * and frame counter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using Prop = AnimationTrack::Property;

// Receives animation events; notes "<frame>:<what>".
struct Receiver : Component {
    // Points at the fixture's frame counter. It must be set before an event arrives, as each
    // method reads through it.
    const int* frame = nullptr;
    std::vector<std::string> calls;
    void Mark(const std::string& what) { calls.push_back(std::to_string(*frame) + ":" + what); }
    // The hash sign shows that the number came in as an integer argument and not as text.
    void Count(int n) { calls.push_back(std::to_string(*frame) + ":#" + std::to_string(n)); }
    std::function<void()> onSwitch;
    void Switch() {
        calls.push_back(std::to_string(*frame) + ":switch");
        // An empty std::function throws when called, and most tests leave this one unset. The call
        // is noted first, so the switch is on record before the hook acts.
        if (onSwitch)
            onSwitch();
    }
};

// An empty path animates the animator's own object, other paths name a child. The fourth component
// is fixed at 1, so a track that fades alpha has to be built by hand.
AnimationTrack track(Prop p, std::vector<std::pair<float, Vec3>> keys, std::string path = {}) {
    AnimationTrack t;
    t.property = p;
    t.path = std::move(path);
    for (auto& [time, v] : keys)
        t.keys.push_back({time, {v.x, v.y, v.z, 1}});
    return t;
}

AnimationEvent event(float time, std::string function, std::string arg = {}) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    // Without a text the event keeps its default argument kind, which is how the argument-less
    // Switch is called. An empty string can therefore not be sent as an argument through this
    // helper.
    if (!arg.empty()) {
        e.argKind = AnimationEvent::ArgKind::String;
        e.stringArg = std::move(arg);
    }
    return e;
}

std::shared_ptr<AnimationClip> makeClip(std::string name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

class AnimationTest : public ::testing::Test {
  protected:
    // The member initialisers have already built the objects and components by now; registering
    // the types and linking the frame counter only has to happen before the first step.
    AnimationTest() {
        registerAnimationTypes(types);
        types.add<Receiver>("Receiver")
            .method<&Receiver::Mark>("Mark")
            .method<&Receiver::Count>("Count")
            .method<&Receiver::Switch>("Switch");
        world.setTypeRegistry(&types);
        receiver.frame = &frames;
    }
    void frame(float dt = 1.0f / 60.0f) {
        FrameInput in;
        in.deltaTime = dt;
        world.step(in);
        // Counted after the step, so events fired during the first step carry the number 0.
        ++frames;
    }
    // The order of these members matters: the world points at types and must be destroyed before
    // it, and each object or component is created from members declared above it.
    TypeRegistry types;
    World world;
    GameObject& obj = world.createObject("Cup");
    GameObject& lid = world.createObject("Lid", &obj.transform());
    Receiver& receiver = obj.addComponent<Receiver>();
    Animator& animator = obj.addComponent<Animator>();
    int frames = 0;
};

TEST_F(AnimationTest, TracksAreLinearBetweenKeysAndHeldAtTheEnds) {
    auto clip = makeClip("open", 1, false);
    clip->tracks.push_back(track(Prop::Position, {{0, {0, 0, 0}}, {1, {4, 0, 0}}}));
    clip->tracks.push_back(track(Prop::Scale, {{0.5f, {1, 1, 1}}, {1, {3, 3, 1}}}));
    clip->tracks.push_back(track(Prop::Rotation, {{0, {0, 0, 0}}, {1, {0, 0, 90}}}, "Lid"));
    clip->tracks.push_back(track(Prop::Active, {{0, {1, 0, 0}}, {0.75f, {0, 0, 0}}}, "Lid"));
    // No child has this name; the track must be passed over without disturbing the others.
    clip->tracks.push_back(track(Prop::Position, {{0, {0, 0, 0}}}, "Missing"));
    animator.clips = {makeClip("idle", 1, true), clip};
    animator.play("open");
    EXPECT_EQ(animator.currentState(), "open");
    // Play was called between frames, so this whole frame counts. At 0.25 s the position is a
    // quarter of 4, which is 1, and the lid has turned a quarter of 90 degrees, 22.5.
    frame(0.25f);
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(obj.transform().localScale(), (Vec3{1, 1, 1}));  // before its first key
    EXPECT_NEAR(lid.transform().localEulerAngles().z, 22.5f, 1e-3);
    // Now at 0.75 s: half way between the scale keys at 0.5 and 1, so 1 becomes 2, and exactly on
    // the key that switches the lid off.
    frame(0.5f);
    EXPECT_EQ(obj.transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_FALSE(lid.activeSelf());  // stepped, no blending
    EXPECT_TRUE(animator.isPlaying());
    // Runs far past the end: the last key is held and the clip stops.
    frame(5);
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{4, 0, 0}));
    EXPECT_FALSE(animator.isPlaying());
    EXPECT_EQ(animator.animationClips().front()->name, "idle");
}

TEST_F(AnimationTest, LoopingClipsWrap) {
    auto clip = makeClip("bob", 1, true);
    clip->tracks.push_back(track(Prop::Position, {{0, {0, 0, 0}}, {1, {0, 4, 0}}}));
    animator.clips = {clip};
    animator.play("bob");
    // 1.25 s wraps to 0.25, a quarter of 4. The next frame leads to 2.75 s, which wraps to 0.75
    // and gives 3.
    frame(1.25f);
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{0, 1, 0}));
    frame(1.5f);
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{0, 3, 0}));
    EXPECT_TRUE(animator.isPlaying());
}

struct EventCase {
    float dt;
    std::vector<std::string> calls;  // "<frame>:<arg>"
    // Lets the test framework name a failing case by its frame length.
    friend std::ostream& operator<<(std::ostream& os, const EventCase& c) {
        return os << "dt " << c.dt;
    }
};

class AnimationEventTest : public AnimationTest, public ::testing::WithParamInterface<EventCase> {};

// Events at 0, half way and exactly at the end of a one-second clip each fire
// once, in order, in the frame that reaches them.
TEST_P(AnimationEventTest, EventsFireOnceInTheFrameThatReachesThem) {
    auto clip = makeClip("pour", 1, false);
    // Listed out of time order on purpose of the check: the calls must come sorted by time, not by
    // position in this list.
    clip->events = {event(0.5f, "Mark", "half"), event(0, "Mark", "start"),
                    event(1, "Mark", "end")};
    animator.clips = {clip};
    animator.play("pour");
    // Even the shortest frame reaches the end in frame 59, so the remaining frames would show an
    // event that fires again.
    for (int i = 0; i < 80; ++i)
        frame(GetParam().dt);
    EXPECT_EQ(receiver.calls, GetParam().calls);
}

// An event belongs to the first frame whose end time reaches it. With 0.3 s frames the ends are
// 0.3, 0.6, 0.9 and 1.2, so the half at 0.5 falls in frame 1 and the end at 1 in frame 3. With
// 1/60 s, thirty frames make 0.5, hence frame 29, and rounding in the sum must not delay it.
INSTANTIATE_TEST_SUITE_P(Deltas, AnimationEventTest,
                         ::testing::Values(EventCase{1.0f / 60, {"0:start", "29:half", "59:end"}},
                                           EventCase{1.0f / 30, {"0:start", "14:half", "29:end"}},
                                           EventCase{0.25f, {"0:start", "1:half", "3:end"}},
                                           EventCase{0.3f, {"0:start", "1:half", "3:end"}},
                                           EventCase{1.5f, {"0:start", "0:half", "0:end"}}));

TEST_F(AnimationTest, OneLongFrameFiresEveryPassOfALoopInOrder) {
    auto clip = makeClip("wave", 0.5f, true);
    clip->events = {event(0, "Mark", "a"), event(0.25f, "Mark", "b")};
    animator.clips = {clip};
    animator.play("wave");
    // Covers two full passes of 0.5 s and 0.3 s of a third. The end of one pass is also the start
    // of the next, so the event at 0 fires once there, not twice.
    frame(1.3f);
    EXPECT_THAT(receiver.calls,
                ElementsAre("0:a", "0:b", "0:a", "0:b", "0:a", "0:b"));  // 0 .. 1.25
    frame(0.2f);                                                         // to 1.5: a again
    EXPECT_EQ(receiver.calls.back(), "1:a");
    EXPECT_EQ(receiver.calls.size(), 7u);
}

TEST_F(AnimationTest, PlayedDuringAFrameStartsAtZeroInThatFrame) {
    auto clip = makeClip("tap", 1, false);
    clip->events = {event(0, "Mark", "start"), event(0.25f, "Mark", "quarter")};
    clip->tracks.push_back(track(Prop::Position, {{0, {0, 0, 0}}, {1, {4, 0, 0}}}));
    animator.clips = {clip};
    struct Starter : Component {
        Animator* a = nullptr;
        void update() override {
            // The exchange clears the pointer, so play is called in the first update only; calling
            // it in each frame would restart the clip each time.
            if (std::exchange(a, nullptr))
                gameObject().getComponent<Animator>()->play("tap");
        }
    };
    obj.addComponent<Starter>().a = &animator;
    // The clip starts inside this step, so the 0.25 s do not count for it: the event at 0 fires,
    // the one at 0.25 waits for the next frame and the position stays at its first key.
    frame(0.25f);
    EXPECT_THAT(receiver.calls, ElementsAre("0:start"));
    EXPECT_EQ(obj.transform().localPosition(), (Vec3{0, 0, 0}));
    frame(0.25f);
    EXPECT_THAT(receiver.calls, ElementsAre("0:start", "1:quarter"));
}

TEST_F(AnimationTest, EventArgumentsReachTheOperation) {
    auto clip = makeClip("count", 1, false);
    // Built by hand because the event helper makes string arguments only.
    AnimationEvent e;
    e.time = 0.1f;
    e.function = "Count";
    e.argKind = AnimationEvent::ArgKind::Int;
    e.intArg = 7;
    // No registered method is called Nobody. The event leaves one log line and the one before it
    // is still delivered.
    clip->events = {e, event(0.2f, "Nobody")};
    animator.clips = {clip};
    animator.play("count");
    frame(1);
    EXPECT_THAT(receiver.calls, ElementsAre("0:#7"));
    auto logs = world.events().ofKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Cup: animation event \"Nobody\" has no receiver");
}

TEST_F(AnimationTest, AnEventThatSwitchesStatesEndsTheOldPass) {
    auto a = makeClip("a", 1, false);
    a->events = {event(0.2f, "Switch"), event(0.4f, "Mark", "late")};
    auto b = makeClip("b", 1, false);
    b->events = {event(0, "Mark", "b-start")};
    animator.clips = {a, b};
    receiver.onSwitch = [&] { animator.play("b"); };
    animator.play("a");
    // The frame reaches past both events of the first clip, but the switch at 0.2 drops the one at
    // 0.4. The new state was entered during this step, so its event at 0 fires in the next one.
    frame(0.5f);
    frame(0.1f);
    EXPECT_THAT(receiver.calls, ElementsAre("0:switch", "1:b-start"));
    EXPECT_EQ(animator.currentState(), "b");
}

TEST_F(AnimationTest, WithoutARegistryEventsAreSkipped) {
    // Method names cannot be looked up without a registry. The clip still advances and ends, as
    // its time does not depend on events.
    world.setTypeRegistry(nullptr);
    auto clip = makeClip("x", 1, false);
    clip->events = {event(0, "Mark", "start")};
    animator.clips = {clip};
    animator.play("x");
    frame(2);
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_FALSE(animator.isPlaying());
}

TEST_F(AnimationTest, UnknownStateIsLoggedAndChangesNothing) {
    animator.clips = {makeClip("idle", 1, true)};
    animator.play("idle");
    animator.play("jump");
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_EQ(world.events().ofKind("log").back().text, "Cup: animator has no state \"jump\"");
}

TEST_F(AnimationTest, DefaultStatePlaysOnEnableAndColourGoesThroughTheHook) {
    std::vector<std::pair<std::string, Color>> tinted;
    // The animation passes the object and colour to this hook, so the test needs no renderer.
    world.animation().setColorApplier(
        [&](GameObject& o, Color c) { tinted.emplace_back(o.name(), c); });
    auto fade = makeClip("fade", 1, false);
    AnimationTrack colour;
    colour.property = Prop::Color;
    colour.path = "Lid";
    colour.keys = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    fade->tracks.push_back(colour);
    // Holds back activation until the clips and the default state are set; the state is chosen
    // when the animator is enabled, so it has to be known by then.
    world.setBatchActivation(true);
    auto& door = world.createObject("Door");
    world.createObject("Lid", &door.transform());
    auto& anim = door.addComponent<Animator>();
    anim.clips = {fade};
    anim.defaultState = "fade";
    world.setBatchActivation(false);
    world.activateSubtree(door);
    EXPECT_EQ(anim.currentState(), "fade");
    // Half way from alpha 1 to alpha 0 gives 0.5, and one frame makes one call.
    frame(0.5f);
    ASSERT_EQ(tinted.size(), 1u);
    EXPECT_EQ(tinted[0].first, "Lid");
    EXPECT_EQ(tinted[0].second, (Color{1, 1, 1, 0.5f}));
}

// --- particles ---------------------------------------------------------------

class ParticleTest : public AnimationTest {
  protected:
    // Activation is held back here too, so that play on awake starts with these settings. One
    // particle is due every 0.1 s and lives for 0.5 s.
    ParticleSystem& add(GameObject& o, bool loop) {
        world.setBatchActivation(true);
        auto& ps = o.addComponent<ParticleSystem>();
        ps.loop = loop;
        ps.duration = 1;
        ps.startLifetime = 0.5f;
        ps.emissionRate = 10;
        ps.startSpeed = 2;
        world.setBatchActivation(false);
        world.activateSubtree(o);
        return ps;
    }
};

TEST_F(ParticleTest, OneShotPlaysForItsDurationAndUntilItsParticlesAreGone) {
    auto& ps = add(obj, false);
    EXPECT_TRUE(ps.isPlaying());  // play on awake
    // Ends at 1 s, the full duration. The particle from 0.5 s has just used up its lifetime and
    // none is emitted at 1 s, which leaves four.
    for (int i = 0; i < 4; ++i)
        frame(0.25f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particles().size(), 4u);  // from 0.6 to 0.9 s
    frame(0.25f);
    EXPECT_TRUE(ps.isPlaying());  // the one from 0.9 s lives until 1.4 s
    // Now at 1.5 s, past the end of the last particle, so the system stops by itself.
    frame(0.25f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.particles().empty());
    ps.play();  // plays again
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, LoopingPlaysUntilStoppedThenParticlesFadeOut) {
    auto& ps = add(obj, true);
    // Ten seconds, or ten times the duration, to show that a looping system does not run out.
    for (int i = 0; i < 40; ++i)
        frame(0.25f);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particles().size(), 5u);  // rate × lifetime
    EXPECT_EQ(ps.particles().front().size, ps.startSize);
    ps.stop();
    // An explicit stop ends playing at once even with particles in the air, while a one-shot
    // counts as playing until they are gone.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.particles().empty());
    frame(0.5f);
    EXPECT_TRUE(ps.particles().empty());
}

TEST_F(ParticleTest, RunsAreRepeatableAndFrozenAtTimeScaleZero) {
    // Two systems with equal settings must emit equal particles, so neither may draw on random
    // numbers shared with the other.
    auto& a = add(obj, true);
    auto& other = world.createObject("Other");
    auto& b = add(other, true);
    frame(0.25f);
    frame(0.25f);
    world.time().setTimeScale(0);
    // At time scale 0 this frame adds nothing: the clock stays at the 0.5 s of the first two.
    frame(0.25f);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_FALSE(a.particles().empty());
    for (std::size_t i = 0; i < a.particles().size(); ++i)
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_DOUBLE_EQ(a.time(), 0.5);
    auto first = a.particles().front().position;
    EXPECT_GT(first.y, 0);  // upwards
    // The sideways drift stays below the rise, so the direction is within 45 degrees of straight
    // up in this plane.
    EXPECT_LT(std::abs(first.x), first.y);
}

TEST_F(ParticleTest, MaxParticlesCapsALongFrame) {
    auto& ps = add(obj, true);
    // Outlives the 30 s frame, so no particle expires and only the cap can limit the count. Thirty
    // million would be due at this rate.
    ps.startLifetime = 100;
    ps.emissionRate = 1e6f;
    ps.maxParticles = 50;
    frame(30);
    EXPECT_EQ(ps.particles().size(), 50u);
}

TEST_F(ParticleTest, RegisteredUnderTheirNames) {
    // The assertion stops the test on a missing type, since the lookups below dereference the
    // result of find.
    for (auto name : {"Animator", "ParticleSystem"})
        ASSERT_NE(types.find(name), nullptr) << name;
    for (auto f : {"duration", "loop", "playOnAwake", "emissionRate", "startLifetime", "startSpeed",
                   "startSize", "startColor"})
        EXPECT_NE(types.find("ParticleSystem")->findField(f), nullptr) << f;
    EXPECT_NE(types.find("Animator")->findField("clips"), nullptr);
    EXPECT_NE(types.find("Animator")->findField("defaultState"), nullptr);
}

}  // namespace
}  // namespace engine
