/*
 * Owns the running tweens and moves them on with each step. The tween makers wrap a property or
 * callback in a begin closure and pass it to add; step calls advance, which runs begin when the
 * delay is over, keeps the applier it returns and feeds it eased progress until the last cycle
 * ends. Handles and the by-target calls only read or set fields of a tween. Ending one just marks
 * it dead, and the sweep at the end of step removes it from tweens_ and byId_ together, so the
 * list is never shortened while it is being walked.
 */
#include "platform/anim/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/world.h"

namespace engine {

namespace {
// Frame deltas are floats summed in doubles; a 0.25 s tween at 1/60 s frames
// must end on the 15th frame, not the 16th.
constexpr double kTimeSlack = 1e-6;

// k is not clamped, so a curve that overshoots carries the value with it: 0 to 10 at k = 1.1 gives
// 11.
float lerpf(float a, float b, float k) {
    return a + (b - a) * k;
}
}  // namespace

struct TweenManager::Tween {
    TweenId id = 0;
    TweenTarget target;
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1: forever
    std::function<void()> onComplete;
    // Runs once at the start, captures the start value and returns the applier; an empty applier
    // ends the tween.
    std::function<Applier()> begin;
    Applier apply;
    double elapsed = 0;  // into the current cycle
    int cycle = 0;
    bool started = false;
    bool paused = false;
    bool dead = false;
    bool fresh = false;  // made in this frame before the tween step
};

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;

// Dead tweens stay in byId_ until the sweep, so they are filtered out here and handles see them as
// gone.
TweenManager::Tween* TweenManager::find(TweenId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() || it->second->dead ? nullptr : it->second;
}

TweenHandle TweenManager::add(TweenTarget target, float duration, std::function<Applier()> begin) {
    auto tw = std::make_unique<Tween>();
    tw->target = target;
    tw->id = nextId_++;
    tw->duration = std::max(0.0f, duration);
    tw->begin = std::move(begin);
    // A tween made in a frame before its step gets a zero delta first, so it is not charged for
    // time that passed before it existed. One made after the step, or by a callback during it,
    // takes the next full delta.
    tw->fresh = world_.inFrame() && !stepping_ && world_.time().frameCount() != lastStepFrame_;
    // The map holds a plain pointer, which stays valid when tweens_ grows because each Tween has
    // its own heap allocation.
    byId_[tw->id] = tw.get();
    tweens_.push_back(std::move(tw));
    return TweenHandle(this, tweens_.back()->id);
}

bool TweenManager::targetAlive(const Tween& tw) const {
    if (tw.target.isComponent) {
        const Component* c = world_.component(tw.target.id);
        return c && !c->destroyed() && !c->gameObject().destroyed();
    }
    const GameObject* o = world_.object(tw.target.id);
    return o && !o->destroyed();
}

void TweenManager::step(float gameDelta) {
    lastStepFrame_ = world_.time().frameCount();
    stepping_ = true;
    // Tweens made by callbacks during this step are appended and wait for the
    // next one.
    const std::size_t n = tweens_.size();
    // An index is used because a callback may append and reallocate the vector, which would break
    // iterators; the reference tw survives that.
    for (std::size_t i = 0; i < n; ++i) {
        Tween& tw = *tweens_[i];
        if (tw.dead)
            continue;
        if (!targetAlive(tw)) {
            tw.dead = true;
            continue;
        }
        const float delta = tw.fresh ? 0.0f : gameDelta;
        tw.fresh = false;
        // A zero delta still lets an unstarted tween through, so a fresh one can run begin and
        // apply its start value in this frame.
        if (tw.paused || (delta <= 0 && tw.started))
            continue;
        advance(tw, delta);
    }
    stepping_ = false;
    std::erase_if(tweens_, [this](const auto& tw) {
        if (tw->dead)
            byId_.erase(tw->id);
        return tw->dead;
    });
}

void TweenManager::advance(Tween& tw, float delta) {
    double dt = delta;
    if (!tw.started) {
        // A delay of 0.1 with a delta of 0.25 leaves -0.15, so the first cycle begins 0.15 s in.
        tw.delay -= delta;
        if (tw.delay > kTimeSlack)
            return;
        dt = std::max(0.0f, -tw.delay);  // the part of this frame after the delay
        tw.delay = 0;
        tw.started = true;
        tw.apply = tw.begin ? tw.begin() : nullptr;
        tw.begin = nullptr;
        // A missing object or callback ends the tween here, with no onComplete.
        if (!tw.apply) {
            tw.dead = true;
            return;
        }
    }
    const bool forever = tw.loops < 0;
    tw.elapsed += dt;
    if (tw.duration > 0 && tw.elapsed + kTimeSlack < tw.duration) {
        tw.apply(applyEase(tw.ease, static_cast<float>(tw.elapsed / tw.duration)));
        return;
    }
    if (forever) {
        // Without a length there is nothing to divide by, so the end value is applied again on
        // each step.
        if (tw.duration <= 0) {
            tw.apply(1);
            return;
        }
        // Adding the slack before fmod and taking it off after lets a cycle that is a rounding
        // error short wrap to 0: with duration 0.5, elapsed 0.4999995 becomes 0, while 1.2 becomes
        // 0.2.
        tw.elapsed = std::fmod(tw.elapsed + kTimeSlack, static_cast<double>(tw.duration));
        tw.elapsed = std::max(0.0, tw.elapsed - kTimeSlack);
        tw.apply(applyEase(tw.ease, static_cast<float>(tw.elapsed / tw.duration)));
        return;
    }
    // One long frame may finish several cycles: duration 0.5 and elapsed 1.2 give done = 2, and if
    // loops remain, 0.2 carries over and is applied at fraction 0.4. A zero duration finishes its
    // loops at once.
    const int done = tw.duration > 0
                         ? static_cast<int>(std::floor((tw.elapsed + kTimeSlack) / tw.duration))
                         : tw.loops;
    tw.cycle += std::max(1, done);
    if (tw.cycle >= tw.loops) {
        tw.apply(1);
        // Marked dead before the callback, so code in it already sees the handle as not alive; the
        // function is moved out and runs from a local.
        tw.dead = true;
        if (auto fn = std::move(tw.onComplete))
            fn();
        return;
    }
    tw.elapsed = std::max(0.0, tw.elapsed - done * static_cast<double>(tw.duration));
    tw.apply(applyEase(tw.ease, static_cast<float>(tw.elapsed / tw.duration)));
}

// --- by target ---------------------------------------------------------------

void TweenManager::pauseAll(TweenTarget target) {
    // Compares ids alone, so tweens bound to a component are found by the component's id, not its
    // object's. A paused tween also stops counting down its delay.
    for (auto& tw : tweens_)
        if (tw->target.id == target.id && !tw->dead)
            tw->paused = true;
}

void TweenManager::resumeAll(TweenTarget target) {
    for (auto& tw : tweens_)
        if (tw->target.id == target.id && !tw->dead)
            tw->paused = false;
}

void TweenManager::killAll(TweenTarget target) {
    // Only marks, so a callback may call it while step is walking tweens_.
    for (auto& tw : tweens_)
        if (tw->target.id == target.id)
            tw->dead = true;
}

int TweenManager::count(TweenTarget target) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& tw) {
        return !tw->dead && tw->target.id == target.id;
    }));
}

int TweenManager::count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tw) { return !tw->dead; }));
}

// --- transforms --------------------------------------------------------------

namespace {
// How a transform property is read and written.
struct Vec3Prop {
    // Member function pointers let the same builders serve world position, local position and
    // scale.
    Vec3 (Transform::*get)() const;
    void (Transform::*set)(const Vec3&);
};
constexpr Vec3Prop kWorldPosition{&Transform::position, &Transform::setPosition};
constexpr Vec3Prop kLocalPosition{&Transform::localPosition, &Transform::setLocalPosition};
constexpr Vec3Prop kLocalScale{&Transform::localScale, &Transform::setLocalScale};

float& axisOf(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Transform* transformOf(World& w, std::uint64_t id) {
    GameObject* o = w.object(id);
    return o ? &o->transform() : nullptr;
}

// Transform tweens resolve their object through the world on every step, so
// they never touch a transform that is gone.
std::function<TweenManager::Applier()> vec3Begin(World& w, std::uint64_t id, Vec3Prop p, Vec3 to) {
    // There are two stages: the outer closure reads the start value when the tween starts, and the
    // applier it returns blends from there. Both refer to the World itself and know the object by
    // id, so the World must outlive them.
    return [&w, id, p, to]() -> TweenManager::Applier {
        Transform* t = transformOf(w, id);
        if (!t)
            return nullptr;
        const Vec3 from = (t->*p.get)();
        return [&w, id, p, from, to](float k) {
            if (Transform* t = transformOf(w, id))
                (t->*p.set)(lerp(from, to, k));
        };
    };
}

std::function<TweenManager::Applier()> axisBegin(World& w, std::uint64_t id, Vec3Prop p, int axis,
                                                 float to) {
    return [&w, id, p, axis, to]() -> TweenManager::Applier {
        Transform* t = transformOf(w, id);
        if (!t)
            return nullptr;
        Vec3 start = (t->*p.get)();
        const float from = axisOf(start, axis);
        return [&w, id, p, axis, from, to](float k) {
            if (Transform* t = transformOf(w, id)) {
                // The current vector is read again so that only this axis changes; moveX and moveY
                // can then run together on one transform.
                Vec3 v = (t->*p.get)();
                axisOf(v, axis) = lerpf(from, to, k);
                (t->*p.set)(v);
            }
        };
    };
}

std::function<TweenManager::Applier()> rotationBegin(World& w, std::uint64_t id, bool local,
                                                     Vec3 eulerTo) {
    return [&w, id, local, eulerTo]() -> TweenManager::Applier {
        Transform* t = transformOf(w, id);
        if (!t)
            return nullptr;
        const Quat from = local ? t->localRotation() : t->rotation();
        // The goal is a final orientation, not a turn added to the current one.
        const Quat to = Quat::fromEuler(eulerTo);
        return [&w, id, local, from, to](float k) {
            if (Transform* t = transformOf(w, id)) {
                const Quat q = slerp(from, to, k);
                local ? t->setLocalRotation(q) : t->setRotation(q);
            }
        };
    };
}
}  // namespace

// The Transform converts to its object's TweenTarget and only the id is kept, so t itself need not
// outlive the tween.
TweenHandle TweenManager::move(Transform& t, Vec3 to, float duration) {
    return add(t, duration, vec3Begin(world_, t.gameObject().id(), kWorldPosition, to));
}
TweenHandle TweenManager::localMove(Transform& t, Vec3 to, float duration) {
    return add(t, duration, vec3Begin(world_, t.gameObject().id(), kLocalPosition, to));
}
TweenHandle TweenManager::moveX(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kWorldPosition, 0, to));
}
TweenHandle TweenManager::moveY(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kWorldPosition, 1, to));
}
TweenHandle TweenManager::localMoveX(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kLocalPosition, 0, to));
}
TweenHandle TweenManager::localMoveY(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kLocalPosition, 1, to));
}
TweenHandle TweenManager::rotate(Transform& t, Vec3 eulerTo, float duration) {
    return add(t, duration, rotationBegin(world_, t.gameObject().id(), false, eulerTo));
}
TweenHandle TweenManager::localRotate(Transform& t, Vec3 eulerTo, float duration) {
    return add(t, duration, rotationBegin(world_, t.gameObject().id(), true, eulerTo));
}
TweenHandle TweenManager::scale(Transform& t, Vec3 to, float duration) {
    return add(t, duration, vec3Begin(world_, t.gameObject().id(), kLocalScale, to));
}
TweenHandle TweenManager::scale(Transform& t, float uniform, float duration) {
    return scale(t, Vec3{uniform, uniform, uniform}, duration);
}
TweenHandle TweenManager::scaleX(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kLocalScale, 0, to));
}
TweenHandle TweenManager::scaleY(Transform& t, float to, float duration) {
    return add(t, duration, axisBegin(world_, t.gameObject().id(), kLocalScale, 1, to));
}

// --- values ------------------------------------------------------------------

TweenHandle TweenManager::floatTween(TweenTarget target, float from, float to, float duration,
                                     std::function<void(float)> apply) {
    // The caller fixes the start value here, unlike the transform tweens, which read theirs when
    // they start.
    return add(target, duration, [from, to, apply = std::move(apply)]() -> Applier {
        if (!apply)
            return nullptr;
        return [from, to, apply](float k) { apply(lerpf(from, to, k)); };
    });
}

TweenHandle TweenManager::vec3Tween(TweenTarget target, Vec3 from, Vec3 to, float duration,
                                    std::function<void(Vec3)> apply) {
    return add(target, duration, [from, to, apply = std::move(apply)]() -> Applier {
        if (!apply)
            return nullptr;
        return [from, to, apply](float k) { apply(lerp(from, to, k)); };
    });
}

TweenHandle TweenManager::colorTween(TweenTarget target, Color from, Color to, float duration,
                                     std::function<void(Color)> apply) {
    return colorTween(
        target, [from] { return from; }, to, duration, std::move(apply));
}

TweenHandle TweenManager::colorTween(TweenTarget target, std::function<Color()> current, Color to,
                                     float duration, std::function<void(Color)> apply) {
    return add(target, duration,
               [current = std::move(current), to, apply = std::move(apply)]() -> Applier {
                   if (!apply || !current)
                       return nullptr;
                   // Asked once, after the delay; the applier then keeps this color across loops.
                   const Color from = current();
                   return [from, to, apply](float k) { apply(lerp(from, to, k)); };
               });
}

// begin follows the same contract as the built-in ones: it runs once, and the applier it returns
// receives eased progress, which may leave 0 to 1.
TweenHandle TweenManager::custom(TweenTarget target, float duration,
                                 std::function<Applier()> begin) {
    return add(target, duration, std::move(begin));
}

// --- handles -----------------------------------------------------------------

bool TweenHandle::alive() const {
    // Handle calls look the id up again each time, so a default handle, or one kept after its
    // tween was swept, finds nothing and does nothing.
    return manager_ && manager_->find(id_);
}

bool TweenHandle::paused() const {
    auto* tw = manager_ ? manager_->find(id_) : nullptr;
    return tw && tw->paused;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
    // Replaces what is left of the delay instead of adding to it.
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr; tw && !tw->started)
        tw->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::setEase(Ease ease) {
    // Elapsed time is not reset, so changing the curve in mid-run can make the value jump.
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::setLoops(int count) {
    // Cycles already done still count, so lowering the count below them ends the tween when the
    // current cycle does.
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->loops = count < 0 ? -1 : std::max(1, count);
    return *this;
}

TweenHandle& TweenHandle::setOnComplete(std::function<void()> fn) {
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::pause() {
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->paused = true;
    return *this;
}

TweenHandle& TweenHandle::resume() {
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->paused = false;
    return *this;
}

void TweenHandle::kill() {
    // find hides the tween from now on, and step erases it later.
    if (auto* tw = manager_ ? manager_->find(id_) : nullptr)
        tw->dead = true;
}

}  // namespace engine
