/*
 * Stores local values and derives world values by recursing up the parent chain. World-space
 * setters convert into the parent's space and go through the local setters, which bump the epoch
 * and mark the transform as pending. The world's watcher, if there is one, hears only of the first
 * pending mark. Re-parenting moves a transform between child lists or the world's root list, then
 * reports the new hierarchy and any resulting activity change.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/base/check.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/internal/object_owner.h"

namespace engine {

namespace {
// A zero scale cannot be undone, so that axis becomes 0 instead of an infinity or NaN that would
// end up in stored local values.
float safeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

Transform::~Transform() {
    if (pending_)
        if (TransformWatcher* w = owner_->owner_->transformWatcher())
            w->forgetPending(*this);
}

// The watcher is called only while no bit is set; later calls just add their bits. The test
// therefore has to come before the bits are merged.
void Transform::notePending(std::uint8_t bits) {
    if (!pending_)
        if (TransformWatcher* w = owner_->owner_->transformWatcher())
            w->notePending(*this);
    pending_ |= bits;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touch();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    touch();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touch();
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& world) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale().scaled(localScale_) : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return position() + rotation().rotate(local.scaled(lossyScale()));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 v = rotation().inverse().rotate(world - position());
    Vec3 s = lossyScale();
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

// Leaves the transform in neither list, so the caller must insert it into one afterwards.
void Transform::detachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        std::erase(owner_->owner_->roots(), this);
    }
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // isChildOf counts the transform itself, so making it its own parent is refused here too.
    if (parent && parent->isChildOf(*this))
        return;  // would make a cycle
    ENGINE_ASSERT(!parent || parent->owner_->owner_ == owner_->owner_,
                  "setParent was given a parent of another world");
    if (parent && parent->owner_->owner_ != owner_->owner_)
        return;
    // These are derived through the old chain, so they must be read before detaching.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();

    detachFromParent();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else {
        owner_->owner_->roots().push_back(this);
    }
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // World scale 2 under a parent of scale 4 gives local scale 0.5. The field is written
        // directly, and the touch below covers it.
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
    touch();
    notePending(kOrderPending);
    owner_->owner_->hierarchyChanged();
    if (wasActive != owner_->activeInHierarchy())
        owner_->owner_->activityChanged(*owner_);
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->owner_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->owner_->roots();
    std::erase(list, this);
    // The index counts the list without this transform: moving A to 5 in [A, B, C] clamps to 2 and
    // gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    ++epoch_;  // order matters to queries and draw order; nothing moved
    notePending(kOrderPending);
    owner_->owner_->hierarchyChanged();
}

// An empty path returns this transform. The first child with a matching name is taken without
// backtracking, so a later sibling of the same name is not tried when the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        t = next;
    }
    return const_cast<Transform*>(t);
}

}  // namespace engine
