// References that survive frames: an object or component handle.
//
// A `Ref<T>` holds the world of its target and the target's id (slot and
// generation, internal/object_id.h), so `get()` resolves in constant time,
// without any global, and never dangles: once the target is destroyed (at the
// end of the frame in which it was destroyed) `get()` returns nullptr, even if
// its slot has been used again since. T may be GameObject, Transform (resolves
// to the object's transform) or any component type.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target) {  // NOLINT: implicit by design
        if (target)
            bind(*target);
    }
    Ref(T& target) { bind(target); }  // NOLINT

    T* get() const {
        if (!world_)
            return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return world_->object(id_);
        } else if constexpr (std::is_same_v<T, Transform>) {
            GameObject* o = world_->object(id_);
            return o ? &o->transform() : nullptr;
        } else {
            return dynamic_cast<T*>(world_->component(id_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The target's id: the object's for GameObject and Transform handles.
    std::uint64_t id() const { return id_; }
    // The world the target belongs to; nullptr for an empty handle.
    World* world() const { return world_; }
    bool sameTarget(const Ref& o) const { return id_ == o.id_ && world_ == o.world_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.sameTarget(b); }
    // The handle of the thing with this id in `world` (an object id for
    // GameObject and Transform handles); empty for id 0.
    static Ref fromId(World& world, std::uint64_t id) {
        Ref r;
        if (id != 0) {
            r.world_ = &world;
            r.id_ = id;
        }
        return r;
    }

  private:
    void bind(T& t) {
        if constexpr (std::is_same_v<T, GameObject>) {
            world_ = &t.world();
            id_ = t.id();
        } else if constexpr (std::is_same_v<T, Transform>) {
            world_ = &t.gameObject().world();
            id_ = t.gameObject().id();
        } else if (t.id() != 0) {  // a component not attached yet has no world
            world_ = &t.world();
            id_ = t.id();
        }
    }
    World* world_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace engine
