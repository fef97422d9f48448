/*
 * Checks the order in which a world calls component callbacks, how transforms keep or drop their
 * placement when reparented, and how instantiate copies registered fields. Tracer components
 * append "label.callback" strings to the vector behind gTrace, which the fixture points at its own
 * trace while a test runs, so a call sequence compares as a plain list. A test builds objects,
 * calls frame() to step the world once, and clears the trace first where set-up callbacks are not
 * of interest. The transform and instantiate tests make their own World and record no trace.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

// Does not own the vector. It is null outside a LifecycleTest, and note() then records nothing.
std::vector<std::string>* gTrace = nullptr;

struct Tracer : Component {
    explicit Tracer(std::string l) : label(std::move(l)) {}
    std::string label;
    std::function<void(Tracer&)> onUpdate;
    std::function<void(Tracer&)> onStart;
    void note(const char* what) {
        if (gTrace)
            gTrace->push_back(label + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        if (onStart)
            onStart(*this);
    }
    void update() override {
        note("update");
        if (onUpdate)
            onUpdate(*this);
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { gTrace = &trace; }
    // Runs before the fixture's members are destroyed, so a callback made while the world goes
    // away finds null and writes nothing.
    void TearDown() override { gTrace = nullptr; }
    Tracer& tracer(GameObject& o, std::string label) {
        return o.addComponent<Tracer>(std::move(label));
    }
    void frame() { world.step(FrameInput{}); }
    std::vector<std::string> trace;
    World world;
};

using ::testing::ElementsAre;

TEST_F(LifecycleTest, RunsAwakeEnableStartUpdateDisableDestroyInOrder) {
    auto& o = world.createObject("a");
    // The tracer is added in batch mode and woken by activateSubtree. The expected list holds a
    // single awake, so the two calls together must wake it once.
    world.setBatchActivation(true);
    tracer(o, "a");
    world.setBatchActivation(false);
    world.activateSubtree(o);
    frame();
    frame();
    // Toggling an object that has already started gives disable and enable, but no second awake or
    // start.
    o.setActive(false);
    o.setActive(true);
    frame();
    world.destroy(o);
    EXPECT_THAT(trace, ElementsAre("a.awake", "a.enable", "a.start", "a.update", "a.update",
                                   "a.disable", "a.enable", "a.update", "a.disable", "a.destroy"));
}

TEST_F(LifecycleTest, ParentsBeforeChildrenAndAllAwakesBeforeEnables) {
    // Batch mode lets both components exist before either wakes. Activation must then finish the
    // awakes of p and c before it enables p.
    world.setBatchActivation(true);
    auto& p = world.createObject("p");
    auto& c = world.createObject("c", &p.transform());
    tracer(p, "p");
    tracer(c, "c");
    world.setBatchActivation(false);
    world.activateSubtree(p);
    frame();
    EXPECT_THAT(trace, ElementsAre("p.awake", "c.awake", "p.enable", "c.enable", "p.start",
                                   "c.start", "p.update", "c.update"));
}

TEST_F(LifecycleTest, DisabledDuringStartNeverUpdatesAndStartsOnceOnReenable) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    Tracer& ta = tracer(a, "a");
    Tracer& tb = tracer(b, "b");
    // a starts first, so b is switched off after its enable but before its own start. That frame
    // must skip both b.start and b.update.
    ta.onStart = [&](Tracer&) { tb.setEnabled(false); };
    trace.clear();
    frame();
    EXPECT_THAT(trace, ElementsAre("a.start", "b.disable", "a.update"));
    trace.clear();
    tb.setEnabled(true);
    frame();
    // By now b has started, so this second toggle must not bring another b.start, unlike the first
    // re-enable above.
    tb.setEnabled(false);
    tb.setEnabled(true);
    frame();
    EXPECT_THAT(trace, ElementsAre("b.enable", "b.start", "a.update", "b.update", "b.disable",
                                   "b.enable", "a.update", "b.update"));
}

TEST_F(LifecycleTest, DestroySelfDuringUpdateIsDeferredToFrameEnd) {
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    tracer(a, "a").onUpdate = [&](Tracer& t) { t.world().destroy(t.gameObject()); };
    tracer(b, "b");
    // Taken before the frame, because the reference a dangles once the object is destroyed.
    std::uint64_t id = a.id();
    trace.clear();
    frame();
    // b.update comes before a.disable: the destroy requested in a's update waits until the other
    // updates are done.
    EXPECT_THAT(
        trace, ElementsAre("a.start", "b.start", "a.update", "b.update", "a.disable", "a.destroy"));
    EXPECT_EQ(world.object(id), nullptr);
    Ref<GameObject> gone = Ref<GameObject>::fromId(world, id);
    EXPECT_FALSE(gone);
}

// Destroys its own object from inside awake and fails the test if the activation still goes on to
// enable it.
struct SelfDestroyer : Component {
    void awake() override { world().destroy(gameObject()); }
    void onEnable() override { ADD_FAILURE() << "a destroyed object was enabled"; }
};

TEST_F(LifecycleTest, DestroyingItsOwnObjectInAwakeOutsideAFrameIsSafe) {
    auto& o = world.createObject("doomed");
    std::uint64_t id = o.id();
    // No frame is running whose end could carry out the destroy, so the object must be gone when
    // this call is over. The returned reference is left unused, as the component goes with its
    // object.
    o.addComponent<SelfDestroyer>();
    EXPECT_EQ(world.object(id), nullptr);
}

TEST_F(LifecycleTest, ObjectsCreatedMidFrameStartNextFrame) {
    auto& a = world.createObject("a");
    bool made = false;
    tracer(a, "a").onUpdate = [&](Tracer& t) {
        // The update runs again in the second frame; without this guard it would create another
        // object there.
        if (made)
            return;
        made = true;
        auto& n = t.world().createObject("n");
        tracer(n, "n");
    };
    trace.clear();
    frame();
    // n wakes and enables at once, inside a's update, but its start waits. In the next frame
    // n.start precedes a.update, since starts run before updates.
    EXPECT_THAT(trace, ElementsAre("a.start", "a.update", "n.awake", "n.enable"));
    trace.clear();
    frame();
    EXPECT_THAT(trace, ElementsAre("n.start", "a.update", "n.update"));
}

TEST_F(LifecycleTest, InactiveParentKeepsChildAsleepUntilActivated) {
    auto& p = world.createObject("p");
    // An inactive parent holds back the child's awake too, not just its enable, so the trace stays
    // empty through a whole frame.
    p.setActive(false);
    auto& c = world.createObject("c", &p.transform());
    tracer(c, "c");
    frame();
    EXPECT_TRUE(trace.empty());
    p.setActive(true);
    frame();
    EXPECT_THAT(trace, ElementsAre("c.awake", "c.enable", "c.start", "c.update"));
}

TEST(TransformTest, ReparentKeepsOrDropsWorldPlacement) {
    World world;
    auto& p = world.createObject("p");
    p.transform().setPosition({10, 0, 0});
    p.transform().setLocalScale({2, 2, 1});
    auto& c = world.createObject("c");
    c.transform().setPosition({12, 4, 0});
    // Keeping world placement means solving for local values: (12 - 10) / 2 = 1 and (4 - 0) / 2 =
    // 2, with local scale 1 / 2 = 0.5.
    c.transform().setParent(&p.transform(), true);
    EXPECT_FLOAT_EQ(c.transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(c.transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(c.transform().position().x, 12);
    EXPECT_FLOAT_EQ(c.transform().localScale().x, 0.5f);
    // With false the local numbers stay as they are, so local x 1 is now read as world x 1 and the
    // object moves.
    c.transform().setParent(nullptr, false);
    EXPECT_FLOAT_EQ(c.transform().position().x, 1);
    auto& d = world.createObject("d");
    // d is attached before c, so sibling order follows the order of attachment and not of
    // creation.
    d.transform().setParent(&p.transform());
    c.transform().setParent(&p.transform());
    EXPECT_EQ(p.transform().child(0), &d.transform());
    EXPECT_EQ(p.transform().child(1), &c.transform());
    EXPECT_EQ(world.findPath("p/c"), &c);
}

TEST(TransformTest, EulerRoundTripsInDegrees) {
    World world;
    auto& o = world.createObject("o");
    o.transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_NEAR(o.transform().localEulerAngles().z, 90, 1e-3);
    Vec3 r = o.transform().localRotation().rotate({1, 0, 0});
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    // A negative angle reads back as its positive equivalent, 360 - 30 = 330.
    o.transform().setLocalEulerAngles({0, 0, -30});
    EXPECT_NEAR(o.transform().localEulerAngles().z, 330, 1e-3);
}

struct Holder : Component {
    int count = 3;
    Ref<Transform> target;
};

TEST(InstantiateTest, CopiesFieldsAndRedirectsInnerReferences) {
    World world;
    TypeRegistry types;
    // Both fields are registered before instantiate runs; the checks below rely on their values
    // reaching the copy.
    types.add<Holder>("Holder").field<&Holder::count>("count").field<&Holder::target>("target");
    world.setTypeRegistry(&types);
    auto& outside = world.createObject("outside");
    auto& root = world.createObject("root");
    auto& inner = world.createObject("inner", &root.transform());
    auto& h = root.addComponent<Holder>();
    h.count = 7;
    h.target = &inner.transform();
    auto& h2 = inner.addComponent<Holder>();
    h2.target = &outside.transform();
    GameObject& copy = world.instantiate(root);
    auto* ch = copy.getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->count, 7);
    // The target inside the copied tree must become the copy's own child, while the one pointing
    // at outside keeps its object.
    EXPECT_EQ(ch->target.get(), copy.transform().child(0));
    EXPECT_EQ(copy.transform().child(0)->gameObject().getComponent<Holder>()->target.get(),
              &outside.transform());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct Late : Tracer {
    using Tracer::Tracer;
    int executionOrder() const override { return 100; }
};
struct Early : Tracer {
    using Tracer::Tracer;
    int executionOrder() const override { return -5; }
};

TEST_F(LifecycleTest, ExecutionOrderComesBeforeHierarchyOrderForStartsAndUpdates) {
    auto& root = world.createObject("root");
    world.setBatchActivation(true);
    // late sits on the root, first in the hierarchy, yet order 100 puts it last. early is the
    // second child but goes first with -5, and the two plain tracers tie and fall back to
    // hierarchy order.
    root.addComponent<Late>("late");
    tracer(world.createObject("plain", &root.transform()), "plain");
    world.createObject("early", &root.transform()).addComponent<Early>("early");
    tracer(world.createObject("plain2", &root.transform()), "plain2");
    world.setBatchActivation(false);
    world.activateSubtree(root);
    trace.clear();
    frame();
    EXPECT_THAT(trace, ElementsAre("early.start", "plain.start", "plain2.start", "late.start",
                                   "early.update", "plain.update", "plain2.update", "late.update"));
}

}  // namespace
}  // namespace engine
