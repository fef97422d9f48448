/*
 * Checks the inverse kinematics solver by posing a small arm and measuring how far its tip ends up
 * from a goal. A fixture builds the arm, the goal and an IkChain that refers to them; a test moves
 * the goal, then solves either directly through solve() or by stepping the world. Results are read
 * back from the transforms, so the pose left by one solve is the starting pose of the next unless
 * the test resets it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/ik_chain.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

// An arm of three unit bones along +x: shoulder at the origin, elbow, wrist,
// and the hand's tip one unit past the wrist.
class IkChainTest : public ::testing::Test {
  protected:
    IkChainTest() {
        shoulder = &world.createObject("shoulder").transform();
        elbow = &world.createObject("elbow", shoulder).transform();
        elbow->setLocalPosition({1, 0, 0});
        wrist = &world.createObject("wrist", elbow).transform();
        wrist->setLocalPosition({1, 0, 0});
        tip = &world.createObject("tip", wrist).transform();
        tip->setLocalPosition({1, 0, 0});
        goal = &world.createObject("goal").transform();
        chain = &world.createObject("arm").addComponent<IkChain>();
        chain->bones = {shoulder, elbow, wrist};
        chain->tip = tip;
        chain->target = goal;
    }
    // Measures in the xy plane only, which is enough because the arm and the finite goals all have
    // z = 0.
    float gap() const {
        Vec3 d = tip->position() - goal->position();
        return std::hypot(d.x, d.y);
    }
    // Maps an angle above 180 to its negative twin, so 350 becomes -10 and can be compared with a
    // limit such as {-10, 10}.
    static float z(const Transform* t) {
        float a = t->localEulerAngles().z;
        return a > 180 ? a - 360 : a;
    }
    World world;
    Transform *shoulder, *elbow, *wrist, *tip, *goal;
    IkChain* chain;
};

TEST_F(IkChainTest, ReachesAReachableTargetWithinTolerance) {
    // Coordinate descent needs more passes the straighter the arm ends up.
    chain->iterations = 30;
    // All four goals lie within the arm's reach of 3; the farthest, (2.2, 0.9), is about 2.38 from
    // the shoulder.
    for (Vec3 at : {Vec3{1, 1.5f, 0}, Vec3{-1, 1, 0}, Vec3{0.5f, -2, 0}, Vec3{2.2f, 0.9f, 0}}) {
        goal->setPosition(at);
        IkResult r = chain->solve();
        EXPECT_TRUE(r.reached) << at.x << "," << at.y << " gap " << r.distance;
        EXPECT_LE(gap(), chain->tolerance);
    }
}

TEST_F(IkChainTest, StopsAtTheAngleLimitsForAnUnreachableTarget) {
    world.destroy(chain->gameObject());
    auto& limited = world.createObject("limited arm");
    // Bones, tip, target and limits are filled in while batch activation is on; activateSubtree
    // follows once they are complete.
    world.setBatchActivation(true);
    auto& c = limited.addComponent<IkChain>();
    c.bones = {shoulder, elbow, wrist};
    c.tip = tip;
    c.target = goal;
    c.angleLimits = {{0, 30}, {0, 45}, {-10, 10}};
    world.setBatchActivation(false);
    world.activateSubtree(limited);
    // About 4.24 from the shoulder, so out of reach even without the limits.
    goal->setPosition({-3, -3, 0});
    IkResult r = c.solve();
    EXPECT_FALSE(r.reached);
    EXPECT_EQ(r.iterations, c.iterations);
    for (auto [t, lo, hi] :
         {std::tuple{shoulder, 0.f, 30.f}, {elbow, 0.f, 45.f}, {wrist, -10.f, 10.f}}) {
        EXPECT_GE(z(t), lo - 1e-3f);
        EXPECT_LE(z(t), hi + 1e-3f);
    }
}

TEST_F(IkChainTest, IsDeterministicAndSolvedEveryFrame) {
    goal->setPosition({0.3f, 2.2f, 0});
    world.step(FrameInput{});
    const Vec3 first[] = {shoulder->localEulerAngles(), elbow->localEulerAngles(),
                          wrist->localEulerAngles()};
    EXPECT_LE(gap(), chain->tolerance);
    // Back to the straight pose the first step started from; the exact comparisons below need
    // equal starting poses.
    for (Transform* t : {shoulder, elbow, wrist})
        t->setLocalEulerAngles({});
    world.step(FrameInput{});
    EXPECT_EQ(shoulder->localEulerAngles(), first[0]);
    EXPECT_EQ(elbow->localEulerAngles(), first[1]);
    EXPECT_EQ(wrist->localEulerAngles(), first[2]);
}

TEST_F(IkChainTest, DegenerateChainsStayFinite) {
    elbow->setLocalPosition({});  // a zero-length bone
    tip->setLocalPosition({});    // and a tip on the wrist's pivot
    // A goal on the shoulder, one whose squared length overflows a float, an infinite one and a
    // NaN. Only finite rotations are demanded, not a reached goal.
    for (Vec3 at : {Vec3{0, 0, 0}, Vec3{1e30f, 1e30f, 0}, Vec3{INFINITY, 0, 0}, Vec3{NAN, 1, 0}}) {
        goal->setPosition(at);
        chain->solve();
        for (Transform* t : {shoulder, elbow, wrist, tip}) {
            Quat q = t->rotation();
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                        std::isfinite(q.w));
        }
    }
}

}  // namespace
}  // namespace engine
