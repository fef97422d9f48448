// A digger arm: three bones bent by an inverse-kinematics chain, a bucket at
// the tip that the child drags, and a focus point the bucket turns to face.
#include <gmock/gmock.h>

#include <cmath>

#include "core/hinge_machines_objects.h"
#include "core/pan_lock.h"
#include "core/room_fixture.h"
#include "platform/anim/ik_chain.h"

namespace lantern::testing {
namespace {

class HingeTest : public RoomTest {
  protected:
    HingeTest() { buildRoom(); }

    // Bones of `lengths` along x from the origin; the bucket hangs at the tip.
    void buildArm(std::vector<float> lengths, bool withFocus) {
        engine::Transform* parent = nullptr;
        float x = 0;
        std::vector<engine::Ref<engine::Transform>> bones;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            auto& bone = object("Bone " + std::to_string(i), {x, 0, 0}, parent);
            bones.emplace_back(bone.transform());
            parent = &bone.transform();
            x += lengths[i];
        }
        auto& tip = object("Tip", {x, 0, 0}, parent);
        target = &object("Target", {x, 0, 0});
        bucket = &object("Bucket", {x, 0, 0}, &tip.transform());
        sprite(*bucket, {0.6f, 0.6f}, 5);
        box(*bucket, {0.6f, 0.6f});
        focus = &object("Focus", {x, -3, 0});

        auto& chain = world.findPath("Bone 0")->addComponent<engine::IkChain>();
        chain.bones = bones;
        chain.tip = tip.transform();
        chain.target = target->transform();
        hinge = &bucket->addComponent<HingeMachinesObjects>();
        hinge->IK_CCD = target->transform();
        if (withFocus)
            hinge->focusPoint = focus->transform();
        frame();
    }
    float bucketAngle() const { return bucket->transform().eulerAngles().z; }
    // Degrees from the bucket toward the focus point, in [0, 360).
    float angleToFocus() const {
        const engine::Vec3 d = pos(*focus) - pos(*bucket);
        float a = std::atan2(d.y, d.x) * 57.29578f;
        return a < 0 ? a + 360 : a;
    }
    static float gap(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180 ? 360 - d : d;
    }

    engine::GameObject* target = nullptr;
    engine::GameObject* bucket = nullptr;
    engine::GameObject* focus = nullptr;
    HingeMachinesObjects* hinge = nullptr;
};

TEST_F(HingeTest, TheArmFollowsTheFingerAndHoldsTheCameraMeanwhile) {
    buildArm({1, 1, 1}, false);
    down({3, 0, 0});
    EXPECT_TRUE(PanLock::stop);
    move({1.5f, 1.8f, 0});
    EXPECT_NEAR(pos(*target).x, 1.5f, 1e-4);
    EXPECT_NEAR(pos(*target).y, 1.8f, 1e-4);
    EXPECT_LT(engine::distance(pos(*bucket), {1.5f, 1.8f, 0}), 0.05f);  // the chain bent there
    up();
    EXPECT_FALSE(PanLock::stop);
}

TEST_F(HingeTest, TheBucketTurnsSmoothlyTowardItsFocusAndKeepsItsAngle) {
    buildArm({1, 1, 1}, true);
    down({3, 0, 0});
    move({2.2f, 1.2f, 0});
    std::vector<float> gaps{gap(bucketAngle(), angleToFocus())};
    for (int i = 0; i < 40; ++i) {
        frame({{0, engine::TouchPhase::Stationary, finger}});
        gaps.push_back(gap(bucketAngle(), angleToFocus()));
    }
    EXPECT_GT(gaps[1], 5);  // a turn over several frames, not a jump
    for (std::size_t i = 1; i < gaps.size(); ++i)
        EXPECT_LE(gaps[i], gaps[i - 1] + 1e-3) << i;
    EXPECT_LT(gaps.back(), 0.5f);

    up();
    const float kept = bucketAngle();
    focus->transform().setPosition({-3, 3, 0});  // only a drag turns it
    settle(0.5f);
    EXPECT_NEAR(gap(bucketAngle(), kept), 0, 1e-3);
}

TEST_F(HingeTest, AZeroLengthBoneAndATargetOutOfReachLeaveEverythingFinite) {
    buildArm({1, 0, 1}, true);
    focus->transform().setParent(&bucket->transform(), false);  // focus on the bucket itself
    focus->transform().setLocalPosition({0, 0, 0});
    down({2, 0, 0});
    move({40, 25, 0});
    frames(5);
    up();
    world.forEachObject([](engine::GameObject& o) {
        const engine::Quat q = o.transform().rotation();
        const engine::Vec3 p = o.transform().position();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                    std::isfinite(q.w))
            << o.name();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << o.name();
    });
}

}  // namespace
}  // namespace lantern::testing
