// The World's object store: every object and component by id, the roots of
// the hierarchy, and the searches over it. Ids are slots with generations
// (object_id.h), so resolving one is an index and a compare.
//
// The store is the World's; game code reaches it through the World.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/fwd.h"
#include "platform/scene/internal/object_id.h"

namespace engine {

class ObjectStore {
  public:
    explicit ObjectStore(std::uint32_t worldTag);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // A new object, last among the roots or last child of `parent`.
    GameObject& create(World& world, ObjectOwner& owner, std::string name, Transform* parent);
    // Frees an object already taken out of the hierarchy; its id is never
    // resolved again.
    void erase(GameObject& object);
    // Gives a component its id / takes it back.
    std::uint64_t add(Component& component);
    void remove(const Component& component);

    GameObject* object(std::uint64_t id) const {
        const Slot* s = slotOf(id);
        return s ? s->object.get() : nullptr;
    }
    Component* component(std::uint64_t id) const {
        const Slot* s = slotOf(id);
        return s ? s->component : nullptr;
    }
    // Whether the id was given out by this store's world (live or not).
    bool isOwnId(std::uint64_t id) const { return object_id::world(id) == tag_; }

    std::vector<Transform*>& roots() { return roots_; }
    const std::vector<Transform*>& roots() const { return roots_; }

    // Depth first, roots in order. The callback must not re-parent, reorder
    // or destroy (checked: walking() is true meanwhile).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    bool walking() const { return walking_ > 0; }

    GameObject* find(std::string_view name) const;
    GameObject* findPath(std::string_view path) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    static std::string pathOf(const GameObject& object);

  private:
    struct Slot {
        std::unique_ptr<GameObject> object;
        Component* component = nullptr;
        std::uint32_t generation = 1;
    };
    const Slot* slotOf(std::uint64_t id) const {
        const std::uint32_t s = object_id::slot(id);
        if (s >= slots_.size() || slots_[s].generation != object_id::generation(id) ||
            object_id::world(id) != tag_)
            return nullptr;
        return &slots_[s];
    }
    std::uint64_t take();
    void release(std::uint64_t id);

    std::uint32_t tag_;
    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_;  // oldest first, so generations grow slowly
    std::vector<Transform*> roots_;
    mutable int walking_ = 0;
};

}  // namespace engine
