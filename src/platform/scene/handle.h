// References that survive frames: an object or component id, resolved on use.
//
// `Ref<T>` never dangles: once its target is destroyed (at the end of the frame
// in which it was destroyed) `get()` returns nullptr. T may be GameObject,
// Transform (resolves to the object's transform) or any component type.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace engine {

GameObject* resolveObject(std::uint64_t id);
Component* resolveComponent(std::uint64_t id);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* target) : id_(target ? idOf(*target) : 0) {}  // NOLINT: implicit by design
    Ref(T& target) : id_(idOf(target)) {}                // NOLINT

    T* get() const {
        if (id_ == 0)
            return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return resolveObject(id_);
        } else if constexpr (std::is_same_v<T, Transform>) {
            GameObject* o = resolveObject(id_);
            return o ? &o->transform() : nullptr;
        } else {
            return dynamic_cast<T*>(resolveComponent(id_));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    std::uint64_t id() const { return id_; }
    bool sameTarget(const Ref& o) const { return id_ == o.id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    static Ref fromId(std::uint64_t id) {
        Ref r;
        r.id_ = id;
        return r;
    }

  private:
    static std::uint64_t idOf(const T& t) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return t.id();
        } else if constexpr (std::is_same_v<T, Transform>) {
            return t.gameObject().id();
        } else {
            return t.id();
        }
    }
    std::uint64_t id_ = 0;
};

}  // namespace engine
