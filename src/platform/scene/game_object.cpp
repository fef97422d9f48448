/*
 * Handles an object's activity and takes ownership of its components, telling the owner about
 * both. An object counts as active only if it and every ancestor have their own flag set.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/component.h"
#include "platform/scene/internal/object_owner.h"

namespace engine {

GameObject::GameObject(World& world, ObjectOwner& owner, std::uint64_t id, std::string name)
    : world_(&world), owner_(&owner), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_)
            return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Advancing the shared epoch makes caches keyed on it, such as skinned vertices, check again.
    Transform::epoch_++;
    owner_->activityChanged(*this);
}

bool GameObject::isDying(const Component& c) {
    return c.destroyed_;
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Stored before the owner is told, so the component is already in the list by then.
    components_.push_back(std::move(c));
    owner_->attach(*this, ref);
    return ref;
}

}  // namespace engine
