// The World's lifecycle engine: it alone moves components from one state to
// the next (awake, enable, start, update, disable, destroy; component.h) and
// keeps the queues that make changes during a frame safe: components enabled
// since the last frame wait for their start, and destruction asked for during
// a frame, or while any hook runs, waits until nothing up the stack can still
// hold what it frees.
//
// The World's; game code reaches it through the World.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/fwd.h"

namespace engine {

class Lifecycle {
  public:
    Lifecycle(ObjectStore& store, RoutineScheduler& routines);
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // A component that joined an object: its id, its engine hooks, and (unless
    // building) its awake and enable steps.
    void attach(GameObject& object, Component& c);
    // Brings one component in line with its flag and its object's activity.
    void refresh(Component& c);
    // Brings every component under `roots` in line: every awake of all of
    // them first, then every enable or disable step, in hierarchy order.
    void activate(const std::vector<GameObject*>& roots);

    // While building, new components and activity changes run no lifecycle
    // steps; the scene loader builds a scene so and then activates it.
    bool building() const { return building_; }
    void setBuilding(bool on) { building_ = on; }

    // Marks for removal; removes at once outside frames and hooks.
    void destroy(GameObject& object);
    void destroy(Component& c);
    // Removes what was marked, including what its destroy steps mark.
    void flushDestroyed();
    // Removes every root that was not kept across scene loads, now.
    void clearScene();

    bool inFrame() const { return inFrame_; }
    void setInFrame(bool on) { inFrame_ = on; }
    void runStarts();
    void runUpdates();
    // Hierarchy order changed: the update list is rebuilt before the next update pass.
    void orderChanged() { updateListDirty_ = true; }

    // Held while any lifecycle hook runs: destruction waits, so no caller up
    // the stack holds a freed object; the outermost scope flushes.
    class HookScope {
      public:
        explicit HookScope(Lifecycle& l) : l_(l) { ++l_.hookDepth_; }
        ~HookScope();
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;

      private:
        Lifecycle& l_;
    };

  private:
    // The two halves of every component's end, written once: disable runs
    // onDisable if it was live; retire runs onDestroy (if it woke), ends its
    // routines, takes it out of the engine and frees its id.
    void disable(Component& c);
    void retire(Component& c);
    void destroyNow(GameObject& root);
    bool mayDestroyNow() const { return !inFrame_ && hookDepth_ == 0; }

    ObjectStore& store_;
    RoutineScheduler& routines_;
    std::vector<std::uint64_t> pendingDestroyObjects_;
    std::vector<std::uint64_t> pendingDestroyComponents_;
    std::vector<std::uint64_t> pendingStart_;
    std::vector<Component*> updateList_;
    bool updateListDirty_ = true;
    bool inFrame_ = false;
    bool building_ = false;
    bool flushing_ = false;
    int hookDepth_ = 0;
};

}  // namespace engine
