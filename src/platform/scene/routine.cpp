#include "platform/scene/routine.h"

#include <algorithm>

namespace engine {

namespace {
// Frame deltas are summed in doubles; a wait of 0.05 s at 1/60 s steps must
// resume on the third frame, not the fourth, so allow for rounding.
constexpr double kTimeSlack = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        destroy(*e);
}

void RoutineScheduler::destroy(Entry& e) {
    e.dead = true;
    e.call = nullptr;
    // A routine that stops itself is still on the stack: free its frame once
    // it has suspended again.
    if (e.handle && !e.resuming) {
        auto h = std::exchange(e.handle, {});
        h.destroy();
    }
}

void RoutineScheduler::resume(Entry& e) {
    e.resuming = true;
    e.handle.resume();
    e.resuming = false;
    if (e.dead)
        destroy(e);  // it stopped itself (or its owner) while running
}

void RoutineScheduler::schedule(Entry& e, double gameNow, double unscaledNow) {
    auto& p = e.handle.promise();
    e.unscaled = p.unscaled;
    e.resumeAt = (p.unscaled ? unscaledNow : gameNow) + p.waitSeconds;
}

RoutineId RoutineScheduler::start(std::uint64_t owner, Routine routine, double gameNow,
                                  double unscaledNow) {
    auto h = routine.release();
    if (!h)
        return 0;
    auto entry = std::make_unique<Entry>(Entry{nextId_++, owner, h, nullptr, 0, false});
    Entry* e = entry.get();
    entries_.push_back(std::move(entry));
    resume(*e);  // runs to its first wait, possibly starting or stopping others
    if (e->dead)
        return e->id;
    if (e->handle.done()) {
        destroy(*e);
    } else {
        schedule(*e, gameNow, unscaledNow);
    }
    return e->id;
}

RoutineId RoutineScheduler::delay(std::uint64_t owner, std::function<void()> fn, double seconds,
                                  double gameNow) {
    auto entry = std::make_unique<Entry>(
        Entry{nextId_++, owner, {}, std::move(fn), gameNow + seconds, false});
    RoutineId id = entry->id;
    entries_.push_back(std::move(entry));
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id && !e->dead)
            destroy(*e);
}

void RoutineScheduler::stopAll(std::uint64_t owner) {
    for (auto& e : entries_)
        if (e->owner == owner && !e->dead)
            destroy(*e);
}

bool RoutineScheduler::running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == id && !e->dead; });
}

void RoutineScheduler::step(double gameNow, double unscaledNow) {
    if (stepping_)
        return;
    stepping_ = true;
    // Only entries that existed when the step began are looked at; entries
    // appended meanwhile wait for the next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead)
            continue;
        double now = e->unscaled ? unscaledNow : gameNow;
        if (now + kTimeSlack < e->resumeAt)
            continue;
        if (e->handle) {
            resume(*e);
            if (e->dead)
                continue;
            if (e->handle.done()) {
                destroy(*e);
            } else {
                schedule(*e, gameNow, unscaledNow);
            }
        } else {
            auto fn = std::move(e->call);
            destroy(*e);
            if (fn)
                fn();
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
    stepping_ = false;
}

}  // namespace engine
