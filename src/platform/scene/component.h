// The base of every behaviour attached to a scene object.
//
// Lifecycle, driven only by the World (see docs/engine.md):
//   awake      once, the first time the object is active in the hierarchy
//   onEnable   each time it becomes enabled and active in the hierarchy
//   start      once, at the start of the first frame after it was first enabled
//   update     every frame while enabled and active
//   onDisable  each time it stops being enabled and active (also before destroy)
//   onDestroy  once, at the end of the frame in which it was destroyed
// Pointer reports (press/drag/release) arrive on components whose object
// carries the collider that was pressed. Hooks are called by the engine only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/scene/fwd.h"
#include "platform/scene/routine.h"

namespace engine {

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;  // the world of its object
    std::uint64_t id() const { return id_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Sets the flag without lifecycle steps (scene building, copies).
    void setEnabledSilently(bool enabled) { enabled_ = enabled; }
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* getComponent() const;

    // Timed routines and delayed calls owned by this component; they end when
    // it is destroyed.
    RoutineId startRoutine(Routine routine);
    RoutineId invokeAfter(double seconds, std::function<void()> fn);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // When this type starts and updates relative to others: lower first,
    // ties in hierarchy order. Default 0; a component that must see every
    // other component started (and their start records) uses a higher one.
    virtual int executionOrder() const { return 0; }

    // Scene files ask this once the whole scene is built and before any hook
    // runs (setup_check.h): report missing references, named objects or
    // children the component needs, so the file is refused with a clear error
    // instead of failing while the child plays.
    virtual void checkSetup(SetupCheck&) const {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

    // Engine-side join and leave, around all game hooks (colliders, renderers
    // and audio sources register with their systems here).
    virtual void engineAttach() {}
    virtual void engineDetach() {}

  private:
    friend class Lifecycle;
    friend class ObjectStore;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    std::uint64_t id_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable called, onDisable not yet
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

#include "platform/scene/game_object.h"

template <class T>
T* engine::Component::getComponent() const {
    return owner_->getComponent<T>();
}

inline engine::Transform& engine::Component::transform() const {
    return owner_->transform();
}
inline engine::World& engine::Component::world() const {
    return owner_->world();
}
