// Tween vocabulary: ease curves, what a tween is bound to, and the small
// handle that configures a running tween by id.
//
// The ease is Linear unless set: the tweens of the game are plain glides and
// name another curve (OutBack) only where they want it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/anim/fwd.h"
#include "platform/scene/fwd.h"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Progress through the curve for a linear fraction t in [0, 1]. Exactly 0 at
// t = 0 and 1 at t = 1; back and elastic curves leave [0, 1] in between.
float applyEase(Ease ease, float t);

using TweenId = std::uint64_t;

// The scene object or component a tween belongs to: the tween ends silently
// when it is destroyed, and pauseAll/killAll find tweens by it. A transform
// stands for its object (transform tweens are the object's tweens).
struct TweenTarget {
    TweenTarget() = default;
    TweenTarget(const GameObject& object);    // NOLINT: implicit by design
    TweenTarget(const Transform& transform);  // NOLINT
    TweenTarget(const Component& component);  // NOLINT
    std::uint64_t id = 0;
    bool isComponent = false;
};

// Configures a tween after it was made; every call is a no-op once the tween
// has completed or was killed. A handle does not keep its tween alive and is
// valid as long as the world that made it.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

    TweenId id() const { return id_; }
    // Still to complete (running, waiting for its delay, or paused).
    bool alive() const;
    bool paused() const;

    // Game seconds before the tween starts; the start value is read then.
    // Ignored once the tween has started.
    TweenHandle& setDelay(float seconds);
    TweenHandle& setEase(Ease ease);
    // Cycles to run; each restarts from the value the tween started with.
    // -1 repeats forever (and never completes). 0 counts as 1.
    TweenHandle& setLoops(int count);
    // Called once, after the final value is applied; never for a killed tween.
    TweenHandle& setOnComplete(std::function<void()> fn);
    TweenHandle& pause();
    TweenHandle& resume();
    // Stops where it is, without completing.
    void kill();

  private:
    TweenManager* manager_ = nullptr;
    TweenId id_ = 0;
};

}  // namespace engine
