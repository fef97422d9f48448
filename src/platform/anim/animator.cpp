/*
 * Plays one clip at a time on an object. play selects the clip and resets the clock; each advance
 * then moves the clock, applies the pose and fires the events passed since the last step, in that
 * order. Events can call back into play, so the code works on local copies of the clip and the
 * event order, and compares generation_ to notice that the state was switched or restarted.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/anim/animation.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// Frame deltas are floats summed in doubles; an event at 0.5 s must fire on
// the 30th frame at 1/60 s, not the 31st.
constexpr double kTimeSlack = 1e-6;
// A long frame over a very short looping clip fires its events at most this
// many cycles over, so one stalled frame cannot stall the game further.
constexpr double kMaxCyclesPerStep = 1000;

// The value of a track at time t: linear between keys, held at the ends;
// Active tracks step (the last key at or before t).
void sample(const AnimationTrack& track, float t, float out[4]) {
    // The track must have at least one key, since front() and back() are read unchecked; applyPose
    // skips empty tracks.
    const auto& keys = track.keys;
    auto copy = [&](const AnimationKey& k) { std::copy(k.value, k.value + 4, out); };
    if (t <= keys.front().time || keys.size() == 1) {
        copy(keys.front());
        return;
    }
    if (t >= keys.back().time) {
        copy(keys.back());
        return;
    }
    // Finds the first key strictly later than t. The early returns leave t strictly between the
    // first and last key times, so both next and the key before it exist. With keys at 0, 1 and 2
    // and t = 1, a is the key at 1 and b the key at 2.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const AnimationKey& k) { return v < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (track.property == AnimationTrack::Property::Active) {
        copy(a);
        return;
    }
    const float span = b.time - a.time;
    // Keys at 1 and 3 with values 10 and 20 give k = 0.25 and 12.5 at t = 1.5. Euler angles are
    // blended as plain numbers too, so a turn from 350 to 10 degrees passes through 180, not
    // through 360.
    const float k = span > 0 ? (t - a.time) / span : 1;
    for (int i = 0; i < 4; ++i)
        out[i] = a.value[i] + (b.value[i] - a.value[i]) * k;
}

MethodArg argOf(const AnimationEvent& e) {
    switch (e.argKind) {
        case AnimationEvent::ArgKind::Int:
            return e.intArg;
        case AnimationEvent::ArgKind::Float:
            return e.floatArg;
        case AnimationEvent::ArgKind::String:
            return e.stringArg;
        case AnimationEvent::ArgKind::None:
            break;
    }
    return {};
}
}  // namespace

void Animator::play(std::string_view stateName) {
    // Null entries are skipped, and of two clips with the same name the first one listed wins.
    auto it = std::find_if(clips.begin(), clips.end(),
                           [&](const auto& c) { return c && c->name == stateName; });
    if (it == clips.end()) {
        world().log(world().pathOf(gameObject()) + ": animator has no state \"" +
                    std::string(stateName) + "\"");
        return;
    }
    clip_ = *it;
    state_ = clip_->name;
    time_ = 0;
    playing_ = true;
    firstStep_ = true;
    fresh_ = world().animation().startsThisStep();
    // Changes even when the same state is restarted, which comparing clips or names would not
    // reveal.
    ++generation_;
    eventOrder_.resize(clip_->events.size());
    std::iota(eventOrder_.begin(), eventOrder_.end(), std::size_t{0});
    // The clip is const, so indices are sorted instead of its events. The stable sort keeps events
    // with equal times in clip order: times 0.5, 0.2, 0.5 give 1, 0, 2.
    std::stable_sort(eventOrder_.begin(), eventOrder_.end(), [&](std::size_t a, std::size_t b) {
        return clip_->events[a].time < clip_->events[b].time;
    });
}

// Without a default state nothing is reset, so a state interrupted by disabling goes on from the
// time it had reached.
void Animator::onEnable() {
    if (!defaultState.empty())
        play(defaultState);
}

void Animator::engineAttach() {
    world().animation().add(*this);
}

void Animator::engineDetach() {
    world().animation().remove(*this);
}

void Animator::advance(float delta) {
    if (!playing_ || !clip_)
        return;
    // A state started before this frame's step gets no time yet, and a negative delta counts as
    // zero.
    const double dt = fresh_ ? 0.0 : std::max(0.0f, delta);
    fresh_ = false;
    const bool first = std::exchange(firstStep_, false);
    // The first step goes on even with no time to add, because it has to show the pose and fire
    // the events of time 0.
    if (dt <= 0 && !first)
        return;
    const std::shared_ptr<const AnimationClip> clip = clip_;  // an event may switch clips
    const double length = std::max(0.0f, clip->length);
    const bool loops = clip->loop && length > 0;
    const double from = time_;
    double to = from + dt;
    bool ended = false;
    // The slack lets a clip finish in the frame where rounding leaves it just short of its length.
    // A clip of zero length never loops, so it ends on its first step.
    if (!loops && to + kTimeSlack >= length) {
        to = length;
        ended = true;
    }
    time_ = to;
    // Only the pose wraps: with length 1 and a time of 2.5 it is sampled at 0.5, while time_ keeps
    // the full count that fireEvents needs to tell the cycles apart.
    applyPose(loops ? std::fmod(to, length) : to);
    const std::uint64_t generation = generation_;
    // Checked after the pose because an Active track may just have switched this object off.
    if (isActiveAndEnabled())
        fireEvents(from, to, first);
    // An event at the end may have started another state, and that one must keep playing.
    if (ended && generation == generation_)
        playing_ = false;
}

void Animator::applyPose(double t) {
    const float at = static_cast<float>(t);
    for (const AnimationTrack& track : clip_->tracks) {
        if (track.keys.empty())
            continue;
        // A path that matches no descendant skips the track without a log line, on each step.
        Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
        if (!target)
            continue;
        float v[4];
        sample(track, at, v);
        switch (track.property) {
            case AnimationTrack::Property::Position:
                // Writes only when the value differs, so a held key does not set the same position
                // every frame.
                if (Vec3 p{v[0], v[1], v[2]}; target->localPosition() != p)
                    target->setLocalPosition(p);
                break;
            case AnimationTrack::Property::Rotation:
                target->setLocalEulerAngles({v[0], v[1], v[2]});
                break;
            case AnimationTrack::Property::Scale:
                if (Vec3 s{v[0], v[1], v[2]}; target->localScale() != s)
                    target->setLocalScale(s);
                break;
            case AnimationTrack::Property::Color:
                if (auto& apply = world().animation().colorApplier())
                    apply(target->gameObject(), Color{v[0], v[1], v[2], v[3]});
                break;
            case AnimationTrack::Property::Active:
                if (bool on = v[0] != 0; target->gameObject().activeSelf() != on)
                    target->gameObject().setActive(on);
                break;
        }
    }
}

void Animator::fireEvents(double from, double to, bool includeFrom) {
    const std::shared_ptr<const AnimationClip> clip = clip_;
    if (clip->events.empty())
        return;
    // Copied because play, called from an event, rebuilds eventOrder_ while this loop is still
    // using it.
    const std::vector<std::size_t> order = eventOrder_;
    const std::uint64_t generation = generation_;
    const double length = std::max(0.0f, clip->length);
    const bool loops = clip->loop && length > 0;
    double firstCycle = 0, lastCycle = 0;
    if (loops) {
        // Every cycle that the step touches is checked. With length 1, from 0.9 and to 2.1, cycles
        // 0 to 2 are walked, and an event at 0.5 is tried at 0.5, 1.5 and 2.5; only 1.5 lies
        // inside the step.
        firstCycle = std::floor((includeFrom ? from : from + kTimeSlack) / length);
        lastCycle = std::floor((to + kTimeSlack) / length);
        // When a step spans too many cycles, the oldest are dropped and the latest still fire.
        firstCycle = std::max(firstCycle, lastCycle - kMaxCyclesPerStep);
    }
    for (double cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        for (std::size_t i : order) {
            const AnimationEvent& e = clip->events[i];
            // Event times outside the clip are pulled to its ends, so an event at 1.2 in a clip of
            // length 1 fires at 1.
            const double at = cycle * length + std::clamp(static_cast<double>(e.time), 0.0, length);
            // The same slack is used at both ends, so an event fires in one step and not again in
            // the next. A step ending at 0.4999999 already fires an event at 0.5, and the step
            // that starts there skips it.
            const bool after = includeFrom ? at + kTimeSlack >= from : at > from + kTimeSlack;
            if (!after || at > to + kTimeSlack)
                continue;
            const TypeRegistry* types = world().types();
            if (!types)
                continue;
            if (types->invoke(gameObject(), e.function, argOf(e)) == 0)
                world().log(world().pathOf(gameObject()) + ": animation event \"" + e.function +
                            "\" has no receiver");
            // The event switched states, or switched the animator off.
            if (generation != generation_ || !isActiveAndEnabled() || destroyed())
                return;
        }
    }
}

}  // namespace engine
