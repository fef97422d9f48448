// Keyframed animation clips and their events. A track animates one property
// of the animated object or of a descendant (by '/'-separated path).
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/asset.h"

namespace engine {

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // position/scale: xyz, rotation: euler z in [2]... see track
};

struct AnimationTrack {
    enum class Property { Position, Rotation, Scale, Color, Active };
    std::string path;  // empty: the animated object itself
    Property property = Property::Position;
    // Position and Scale use value[0..2] (local); Rotation uses value[0..2] as
    // local Euler degrees; Color value[0..3] on the sprite renderer; Active
    // value[0] != 0 (stepped, no blending).
    std::vector<AnimationKey> keys;  // sorted by time
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // a registered operation on the animated object's components
    // Optional single argument, as the operation takes it.
    enum class ArgKind { None, Int, Float, String } argKind = ArgKind::None;
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;
};

class AnimationClip : public Asset {
  public:
    static constexpr const char* kKind = "animation";
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
};

}  // namespace engine
