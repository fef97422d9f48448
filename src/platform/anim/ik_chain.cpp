/*
 * Bends a chain of 2D bones so that its tip approaches a target. Each update goes through solve,
 * which resolves the references, refreshes the cached chain and hands it to solveCcd; that walks
 * the bones and lets turnToward rotate them one at a time. chain_ and chainIds_ run parallel to
 * bones, so an index means the same bone in the three lists.
 */
#include "platform/anim/ik_chain.h"

#include <cmath>

#include "platform/scene/transform.h"
#include "platform/scene/type_registry.h"

namespace engine {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kTiny = 1e-6f;

// Wraps into (-180, 180].
float wrapDegrees(float a) {
    // fmod leaves a value between -360 and 360, so one correction is enough: 270 becomes -90, and
    // -180 becomes 180.
    a = std::fmod(a, 360.0f);
    if (a > 180)
        a -= 360;
    if (a <= -180)
        a += 360;
    return a;
}

float localZ(const Transform& t) {
    return wrapDegrees(t.localEulerAngles().z);
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Turns one bone so that pivot → tip points at the target, within its limits.
void turnToward(const IkBone& bone, const Transform& tip, const Vec3& target) {
    Transform& t = *bone.transform;
    const Vec3 pivot = t.position();
    const Vec3 toTip = tip.position() - pivot;
    const Vec3 toTarget = target - pivot;
    // With the tip or target on the pivot there is no direction to aim along, so the bone keeps
    // its angle.
    if (std::hypot(toTip.x, toTip.y) < kTiny || std::hypot(toTarget.x, toTarget.y) < kTiny)
        return;
    const float turn =
        wrapDegrees((std::atan2(toTarget.y, toTarget.x) - std::atan2(toTip.y, toTip.x)) * kDegrees);
    float angle = wrapDegrees(localZ(t) + turn);
    if (bone.limited && bone.limit.min <= bone.limit.max) {
        // Wrapping measures the short way round: rest 170 and angle -170 give 20, not -340. With
        // rest 30 and limits -45 to 45, an angle of 100 is 70 from rest, is cut to 45 and ends at
        // 75.
        float fromRest = wrapDegrees(angle - bone.restAngle);
        // Lower limit first, then upper, as everywhere in the game.
        fromRest = std::max(fromRest, bone.limit.min);
        fromRest = std::min(fromRest, bone.limit.max);
        angle = bone.restAngle + fromRest;
    }
    if (!std::isfinite(angle))
        return;
    Vec3 e = t.localEulerAngles();
    e.z = angle;
    t.setLocalEulerAngles(e);
}

}  // namespace

IkResult solveCcd(std::span<const IkBone> bones, const Transform& tip, const Vec3& target,
                  const IkSettings& settings) {
    IkResult r;
    if (!finite(target)) {
        r.distance = INFINITY;
        return r;
    }
    auto gap = [&] {
        const Vec3 d = tip.position() - target;
        return std::hypot(d.x, d.y);
    };
    r.distance = gap();
    const float tolerance = std::max(settings.tolerance, 0.0f);
    // A tip that starts within tolerance costs no pass, and a NaN distance fails the comparison
    // and ends the loop.
    while (r.distance > tolerance && r.iterations < settings.iterations) {
        for (auto it = bones.rbegin(); it != bones.rend(); ++it)
            if (it->transform && it->transform != &tip)
                turnToward(*it, tip, target);
        ++r.iterations;
        r.distance = gap();
    }
    r.reached = r.distance <= tolerance;
    return r;
}

void IkChain::awake() {
    buildChain();
}

void IkChain::buildChain() {
    chain_.clear();
    chainIds_.clear();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        IkBone b;
        b.transform = bones[i].get();
        chainIds_.push_back(bones[i].id());
        if (b.transform)
            b.restAngle = localZ(*b.transform);
        if (i < angleLimits.size()) {
            b.limited = true;
            b.limit = {angleLimits[i].x, angleLimits[i].y};
        }
        chain_.push_back(b);
    }
}

void IkChain::update() {
    solve();
}

IkResult IkChain::solve() {
    Transform* goal = target.get();
    if (!goal || bones.empty())
        return {};
    // Bones set after the chain awoke (code, copies) get their rest angle now.
    bool same = chainIds_.size() == bones.size();
    for (std::size_t i = 0; same && i < bones.size(); ++i)
        same = chainIds_[i] == bones[i].id();
    // A rebuild takes new rest angles for the whole chain from its current pose, so replacing one
    // bone also shifts what the others' limits are measured from.
    if (!same)
        buildChain();
    // Bones destroyed since the chain was built drop out of the solve.
    for (std::size_t i = 0; i < chain_.size(); ++i)
        chain_[i].transform = Ref<Transform>::fromId(world(), chainIds_[i]).get();
    // Without a tip the last bone stands in; solveCcd then skips that bone, as it cannot aim at
    // its own pivot.
    Transform* end = tip.get();
    if (!end)
        end = chain_.back().transform;
    if (!end)
        return {};
    return solveCcd(chain_, *end, goal->position(), {iterations, tolerance});
}

void registerIkTypes(TypeRegistry& r) {
    r.add<IkChain>("IkChain")
        .field<&IkChain::bones>("bones")
        .field<&IkChain::tip>("tip")
        .field<&IkChain::target>("target")
        .field<&IkChain::iterations>("iterations")
        .field<&IkChain::tolerance>("tolerance")
        .field<&IkChain::angleLimits>("angleLimits")
        .method<&IkChain::solve>("Solve");
}

}  // namespace engine
