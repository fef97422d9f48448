// Inverse kinematics for jointed 2D parts: a chain of bones (ordinary
// transforms, root first) bent so that its tip reaches a target transform,
// by cyclic coordinate descent about the view (z) axis.
//
// Each iteration turns every bone, tip-most first, so that the line from the
// bone to the tip points at the target; a bone's turn is clamped to its
// angle limits, measured from the local angle it had when the chain awoke
// (or when its bones were first solved, for a chain set up in code).
// The solve stops after `iterations` passes or as soon as the tip is within
// `tolerance` of the target. It is deterministic (same input, same angles)
// and never writes a non-finite rotation: a zero-length bone, a tip on the
// bone's pivot or a target at infinity leaves that bone as it was.
#pragma once

#include <span>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/fwd.h"
#include "platform/scene/handle.h"

namespace engine {

// Degrees from the bone's rest angle; min > max leaves the bone free.
struct IkAngleLimit {
    float min = -180;
    float max = 180;
};

struct IkSettings {
    int iterations = 10;
    float tolerance = 0.01f;
};

struct IkBone {
    Transform* transform = nullptr;
    float restAngle = 0;  // local z angle in degrees when the chain awoke
    IkAngleLimit limit;   // relative to restAngle
    bool limited = false;
};

struct IkResult {
    int iterations = 0;    // passes made
    float distance = 0;    // from the tip to the target after the solve
    bool reached = false;  // distance <= tolerance
};

// The solver on its own, for components, tests and benchmarks.
IkResult solveCcd(std::span<const IkBone> bones, const Transform& tip, const Vec3& target,
                  const IkSettings& settings);

// A chain set up in a scene: bones root first, the tip (the last bone when
// unset) and the target that drives it. Solves once per frame after the
// game's own updates, so a target moved by a drag or an update this frame
// is reached in the same frame.
class IkChain : public Component {
  public:
    std::vector<Ref<Transform>> bones;
    Ref<Transform> tip;
    Ref<Transform> target;
    int iterations = 10;
    float tolerance = 0.01f;
    std::vector<Vec2> angleLimits;  // per bone: (min, max) degrees from rest

    int executionOrder() const override { return 900; }
    void awake() override;
    void update() override;
    // Solves toward the target now; an empty chain or no target does nothing.
    IkResult solve();

  private:
    std::vector<IkBone> chain_;
    std::vector<std::uint64_t> chainIds_;
    void buildChain();
};

void registerIkTypes(TypeRegistry& r);

}  // namespace engine
