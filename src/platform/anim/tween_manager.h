// Tweens: positions, rotations, scales, colours and plain values animated over
// game time (frozen at time scale 0), stepped once per frame after the timed
// routines.
//
//   world.tweens().move(transform, to, 0.25f).setEase(Ease::OutBack).setOnComplete(fn);
//
// Timing follows the game clock as routines do: a tween made during a frame,
// before the tween step, is at time 0 in that frame's step (its start value is
// read and applied); one made later (in a completion callback, an animation
// event, between frames) first advances in the next frame. The start value is
// read when the tween starts running, after its delay. Several tweens may
// drive the same property; they are applied in the order they were made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/scene/fwd.h"

namespace engine {

class TweenManager {
  public:
    explicit TweenManager(World& world);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void step(float gameDelta);

    // --- transforms (world or local position, Euler degrees, local scale) ---
    TweenHandle move(Transform& t, Vec3 to, float duration);
    TweenHandle localMove(Transform& t, Vec3 to, float duration);
    // One axis only; the other axes keep whatever they are when each step is
    // applied, so an x and a y tween on one object combine.
    TweenHandle moveX(Transform& t, float to, float duration);
    TweenHandle moveY(Transform& t, float to, float duration);
    TweenHandle localMoveX(Transform& t, float to, float duration);
    TweenHandle localMoveY(Transform& t, float to, float duration);
    // The short way between the start rotation and `eulerTo`.
    TweenHandle rotate(Transform& t, Vec3 eulerTo, float duration);
    TweenHandle localRotate(Transform& t, Vec3 eulerTo, float duration);
    TweenHandle scale(Transform& t, Vec3 to, float duration);
    TweenHandle scale(Transform& t, float uniform, float duration);
    TweenHandle scaleX(Transform& t, float to, float duration);
    TweenHandle scaleY(Transform& t, float to, float duration);

    // --- values bound to a target -----------------------------------------
    TweenHandle floatTween(TweenTarget target, float from, float to, float duration,
                           std::function<void(float)> apply);
    TweenHandle vec3Tween(TweenTarget target, Vec3 from, Vec3 to, float duration,
                          std::function<void(Vec3)> apply);
    TweenHandle colorTween(TweenTarget target, Color from, Color to, float duration,
                           std::function<void(Color)> apply);
    // As above, with the start colour read when the tween starts running.
    TweenHandle colorTween(TweenTarget target, std::function<Color()> current, Color to,
                           float duration, std::function<void(Color)> apply);
    // The general form: `begin` runs when the tween starts (after its delay)
    // and returns what applies an eased progress (0 at the start, 1 at the end;
    // back and elastic eases go beyond). Only called while the target lives.
    using Applier = std::function<void(float)>;
    TweenHandle custom(TweenTarget target, float duration, std::function<Applier()> begin);

    // --- by target ----------------------------------------------------------
    // A paused tween keeps its progress and never completes unless resumed.
    void pauseAll(TweenTarget target);
    void resumeAll(TweenTarget target);
    // Ends the target's tweens without their completion callbacks.
    void killAll(TweenTarget target);
    // Tweens still to complete (paused ones too); of one target, or all.
    int count(TweenTarget target) const;
    int count() const;

    // Used by TweenHandle.
    struct Tween;
    Tween* find(TweenId id) const;

  private:
    TweenHandle add(TweenTarget target, float duration, std::function<Applier()> begin);
    bool targetAlive(const Tween& tw) const;
    void advance(Tween& tw, float delta);

    World& world_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::unordered_map<TweenId, Tween*> byId_;
    TweenId nextId_ = 1;
    std::uint64_t lastStepFrame_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
