// A scene object's place in the world and in the hierarchy.
//
// Local values are stored; world values are derived through the parent chain
// on every read, so they are never stale. Children are ordered; re-parenting
// appends the object as the last child of its new parent. Every write bumps a
// process-wide epoch for caches that only need to know that something moved.
// The physics mirror needs to know what: the first write after it last looked
// puts the transform on its list (later writes cost a flag test), and it
// re-places only the colliders under the transforms on that list.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/fwd.h"

namespace engine {

// Told about a transform's first change since it last looked (see above), and
// about a transform that goes while it is listed. The physics mirror is one.
class TransformWatcher {
  public:
    virtual void notePending(Transform& t) = 0;
    virtual void forgetPending(Transform& t) = 0;

  protected:
    ~TransformWatcher() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return localRotation_.euler(); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(Quat::fromEuler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return rotation().euler(); }
    void setEulerAngles(const Vec3& degrees) { setRotation(Quat::fromEuler(degrees)); }
    // Product of the scales up the chain (rotation ignored, as for 2D art).
    Vec3 lossyScale() const;

    // Point conversions between this transform's local space and the world.
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    Transform* parent() const { return parent_; }
    // Appends this transform as the last child of `parent` (nullptr: scene root).
    // With `worldPositionStays` the world position, rotation and scale are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    bool isChildOf(const Transform& ancestor) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Finds a descendant by a '/'-separated path of exact names.
    Transform* find(std::string_view path) const;

    static std::uint64_t epoch() { return epoch_; }

  private:
    friend class GameObject;
    friend class Lifecycle;
    friend class ObjectStore;
    friend class Physics2D;
    friend class World;
    // What the physics mirror has yet to take in about this transform's subtree.
    static constexpr std::uint8_t kPlacementPending = 1;  // moved, turned, scaled, re-parented
    static constexpr std::uint8_t kOrderPending = 2;      // its place in hierarchy order changed
    void touch() {
        ++epoch_;
        if (!(pending_ & kPlacementPending))
            notePending(kPlacementPending);
    }
    void notePending(std::uint8_t bits);
    void detachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    std::uint32_t pendingSlot_ = 0;  // index in the physics' list while pending_ is set
    // Colliders on this object known to the physics. As wide as a world's
    // ids: there cannot be more colliders than components, so it never wraps.
    std::uint32_t colliders_ = 0;
    std::uint8_t pending_ = 0;  // k...Pending bits
    static inline std::uint64_t epoch_ = 0;
};

}  // namespace engine
