// 2D physics queries and the pointer's press, drag and release reports.
//
// Colliders are mirrored as static bodies in a physics-library world that is
// never simulated. Before a query the mirror takes in what changed since the
// last one, and nothing else: transforms report their first write after each
// sync (see transform.h), and only the colliders under those transforms are
// re-placed. Hierarchy order is kept as spread-out keys: a re-parented or
// reordered subtree, or a new collider, gets keys between its new neighbours;
// everything is renumbered only when a gap runs out or much changed at once.
// Activity needs no sync: every query checks it as it stands.
//
// Orders (deterministic):
//   overlap results   hierarchy order of the colliders (depth first, roots in
//                     order; colliders of one object in component order)
//   ray hits          colliders containing the origin first, at distance 0,
//                     then by distance along the ray; equal distances in
//                     hierarchy order
// Front-most (who gets a press): among the colliders under the point, the one
// whose transform has the smallest world z (nearest the camera); on equal z
// the later one in hierarchy order, which is the one drawn later.
//
// Every query skips disabled colliders, colliders on inactive objects and
// colliders being destroyed, and includes triggers.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/fwd.h"
#include "platform/scene/fwd.h"
#include "platform/scene/layers.h"
#include "platform/scene/transform.h"

class b2World;

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          // where the ray enters the shape (the origin when inside)
    float distance = 0;  // along the ray from the origin
};

class Physics2D final : public TransformWatcher {
  public:
    explicit Physics2D(World& world);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Every collider whose shape touches the circle (boundary included), in
    // hierarchy order. A negative or non-finite radius finds nothing.
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius,
                                              LayerMask mask = Layers::kDefaultRaycast);
    // Every collider the ray meets within `distance`, nearest first; see the
    // order above. A zero direction or a negative distance finds nothing.
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction,
                                         float distance = std::numeric_limits<float>::infinity(),
                                         LayerMask mask = Layers::kDefaultRaycast);
    // The front-most collider whose shape contains the point, or nullptr.
    Collider2D* frontMostAt(Vec2 point, LayerMask mask = Layers::kDefaultRaycast);
    // The front-most collider whose axis-aligned bounds contain the point.
    Collider2D* hitTestBounds(Vec3 worldPoint, LayerMask mask = Layers::kAll);
    // The pointer's position as a world point with z = 0.
    Vec3 pointerWorldPoint() const;

    // Re-places every collider and renumbers hierarchy order now, whatever
    // changed (queries bring the mirror up to date themselves).
    void syncTransforms();
    // For tests and benchmarks: passes over all colliders (syncTransforms),
    // colliders re-placed one by one, and full hierarchy-order passes so far.
    std::uint64_t fullSyncCount() const { return fullSyncs_; }
    std::uint64_t rebuildCount() const { return rebuilds_; }
    std::uint64_t orderPassCount() const { return orderPasses_; }
    std::size_t colliderCount() const { return colliders_.size() - holes_; }

    // Frame step 5: press on the front-most collider under the pointer, drag
    // every following frame while held, release when the pointer comes up
    // (or disappears without coming up). The reports go to every component
    // that was on the pressed object at the press and still exists, whether
    // or not the collider is still enabled, while the object is active.
    void dispatchPointer();

    // Called by colliders as they join and leave the world.
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void queueRebuild(Collider2D& c);
    // Called by transforms on their first change after a sync, and as they go.
    void notePending(Transform& t) override;
    void forgetPending(Transform& t) override;

  private:
    void sync();
    void takePending();
    void rebuildQueued();
    void closeHoles();
    void clearMoves();
    void rebuild(Collider2D& c);
    void mirror(Collider2D& c, const WorldOutline& outline);
    bool touchesExtent(const WorldOutline& m) const;
    void growExtent(const WorldOutline& m);
    void recomputeExtent();
    void assignHierarchyOrder();
    bool rekey(Transform& root);
    template <class F>
    void forEachCollider(Transform& root, F&& fn);
    Collider2D* lastOwn(Transform& t);
    Collider2D* firstOwn(Transform& t);
    Collider2D* lastIn(Transform& root);
    Collider2D* firstIn(Transform& root);
    Collider2D* lastBefore(Transform& t);
    Collider2D* firstAfter(Transform& t);
    void sendToPressed(void (Component::*hook)());
    void releasePress();

    World& world_;
    std::unique_ptr<b2World> mirror_;
    std::vector<Collider2D*> colliders_;  // in the order they joined; null: removed
    std::size_t holes_ = 0;               // nulls in colliders_
    std::vector<Collider2D*> queued_;     // null: removed while waiting
    bool syncing_ = false;                // colliders_ is being walked
    std::vector<Transform*> pending_;     // changed since the last sync; null: gone
    std::size_t pendingHoles_ = 0;        // nulls in pending_
    std::vector<Transform*> rekeyRoots_;  // subtrees whose order keys are stale
    std::vector<Collider2D*> scratch_;
    bool orderStale_ = true;     // renumber everything at the next sync
    std::uint64_t spacing_ = 1;  // between keys at the last renumbering
    bool treeMoved_ = false;
    // Covers every mirrored shape; grows as shapes move out, and is worked
    // out afresh when a shape on its edge moved or went.
    Vec2 extentLo_, extentHi_;
    bool hasExtent_ = false;
    bool extentStale_ = false;
    std::uint64_t fullSyncs_ = 0;
    std::uint64_t rebuilds_ = 0;
    std::uint64_t orderPasses_ = 0;

    std::uint64_t pressedObject_ = 0;  // ids: see sendToPressed
    std::vector<std::uint64_t> pressedComponents_;
    bool pressing_ = false;
};

// Registers "BoxCollider2D" and "PolygonCollider2D" for scene files.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
