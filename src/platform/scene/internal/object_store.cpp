/*
 * Hands out ids for objects and components and keeps the root list that the searches start from.
 * take() and release() manage the slots beneath create(), add(), erase() and remove(); a release
 * raises the slot's generation, so ids handed out earlier stop resolving. Objects are owned by
 * their slot, components merely pointed to. Unlinking from the hierarchy is the caller's job and
 * comes before erase().
 */
#include "platform/scene/internal/object_store.h"

#include "platform/base/check.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace engine {

ObjectStore::ObjectStore(std::uint32_t worldTag) : tag_(worldTag) {
    // Slot 0 is never given out, so id 0 names nothing.
    slots_.emplace_back();
    slots_.front().generation = 0;
}

ObjectStore::~ObjectStore() = default;

std::uint64_t ObjectStore::take() {
    std::uint32_t s;
    if (free_.empty()) {
        // size() is the next new slot; beyond 24 bits, make() would mask it onto a slot already in
        // use.
        ENGINE_ASSERT(slots_.size() <= object_id::kSlotMask,
                      "more objects and components than ids");
        s = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        s = free_.front();
        free_.pop_front();
    }
    return object_id::make(tag_, slots_[s].generation, s);
}

void ObjectStore::release(std::uint64_t id) {
    const std::uint32_t s = object_id::slot(id);
    Slot& slot = slots_[s];
    slot.object.reset();
    slot.component = nullptr;
    // Slot 5 first yields generation 1; after this, ids carrying 1 fail the compare in slotOf().
    // The wrap skips 0, the generation of reserved slot 0.
    slot.generation = (slot.generation + 1) & object_id::kGenerationMask;
    if (slot.generation == 0)
        slot.generation = 1;
    free_.push_back(s);
}

GameObject& ObjectStore::create(World& world, ObjectOwner& owner, std::string name,
                                Transform* parent) {
    const std::uint64_t id = take();
    Slot& slot = slots_[object_id::slot(id)];
    // Held by pointer, so the object's address survives slots_ growing in a later take().
    slot.object = std::make_unique<GameObject>(world, owner, id, std::move(name));
    GameObject& o = *slot.object;
    if (parent) {
        o.transform().parent_ = parent;
        parent->children_.push_back(&o.transform());
    } else {
        roots_.push_back(&o.transform());
    }
    return o;
}

void ObjectStore::erase(GameObject& object) {
    release(object.id());
}

std::uint64_t ObjectStore::add(Component& component) {
    const std::uint64_t id = take();
    slots_[object_id::slot(id)].component = &component;
    return id;
}

void ObjectStore::remove(const Component& component) {
    // A second remove() finds the generation moved on and leaves the slot's next user alone.
    if (slotOf(component.id()))
        release(component.id());
}

void ObjectStore::forEachObject(const std::function<void(GameObject&)>& fn) const {
    ++walking_;
    // Pushed in reverse so the first is popped first: roots A, B with C, D under A are visited A,
    // C, D, B.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        fn(t->gameObject());
        // Read after fn, so children the callback adds to this object are visited too.
        const auto& ch = t->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(*it);
    }
    --walking_;
}

GameObject* ObjectStore::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    GameObject* hit = nullptr;
    forEachObject([&](GameObject& o) {
        // The walk can't stop early; testing hit keeps the first match in hierarchy order.
        if (!hit && !o.destroyed() && o.name() == name && o.activeInHierarchy())
            hit = &o;
    });
    return hit;
}

GameObject* ObjectStore::findPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* r : roots_) {
        if (r->gameObject().name() != head)
            continue;
        if (slash == std::string_view::npos)
            return &r->gameObject();
        // For "A/B/C", root A searches for "B/C"; if that fails, a later root also named A gets
        // its turn.
        if (Transform* t = r->find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> ObjectStore::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (!o.destroyed() && o.tag() == tag && o.activeInHierarchy())
            out.push_back(&o);
    });
    return out;
}

std::string ObjectStore::pathOf(const GameObject& object) {
    std::string path = object.name();
    // Grows from the leaf up: "C", "B/C", "A/B/C".
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

}  // namespace engine
