/*
 * Answers overlap, ray and point queries through a Box2D world that holds one static body per
 * collider, its fixture carrying the outline in world coordinates, and turns pointer input into
 * press, drag and release calls. Each query first runs sync(), which either renumbers and revisits
 * all colliders or rebuilds just the queued ones. Candidates then come from the Box2D tree and are
 * filtered by layer and state, and the hierarchy numbers written during sync() settle the order of
 * results. A press is remembered by object and component ids, so later reports depend on what
 * still exists rather than on stored pointers.
 */
#include "platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/type_registry.h"
#include "platform/world.h"

namespace engine {

namespace {

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The range test comes before the shift, so a layer outside the valid range matches no mask
// instead of shifting by a bad amount. Mask 0b101 accepts layers 0 and 2.
bool onLayer(const Collider2D& c, LayerMask mask) {
    const int layer = c.gameObject().layer();
    return layer >= 0 && layer < Layers::kCount && ((mask >> layer) & 1u) != 0;
}

// Relies on mirror() having stored the collider's address in the fixture's user data when it
// created the fixture.
Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

const b2PolygonShape& polygonOf(const b2Fixture* f) {
    return *static_cast<const b2PolygonShape*>(f->GetShape());
}

// Exact test against the outline itself: the library's own overlap test adds
// the polygon skin and would report shapes a hundredth of a unit away.
bool touchesCircle(const b2PolygonShape& s, b2Vec2 p, float r) {
    bool inside = true;
    float nearest2 = std::numeric_limits<float>::infinity();
    for (int i = 0; i < s.m_count; ++i) {
        const b2Vec2 v = s.m_vertices[i];
        const float sep = b2Dot(s.m_normals[i], p - v);
        // The shape is convex, so lying more than r beyond one edge's line already proves the
        // circle misses it. With r = 0 this leaves just points inside or on the boundary.
        if (sep > r)
            return false;
        if (sep > 0) {
            // Outside this edge: the nearest point of the outline lies on one
            // of the edges the point is outside of.
            inside = false;
            const b2Vec2 e = s.m_vertices[(i + 1) % s.m_count] - v;
            // Clamping keeps the nearest point on the edge itself; past either end it becomes the
            // corner.
            const float t = b2Clamp(b2Dot(p - v, e) / b2Dot(e, e), 0.0f, 1.0f);
            nearest2 = std::min(nearest2, (p - (v + t * e)).LengthSquared());
        }
    }
    // For a square with its corner at (1, 1) and p = (1.6, 1.8), the separations are 0.6 and 0.8
    // and the squared distance to the corner is 1. Radius 1.1 touches (1 <= 1.21); radius 0.9
    // passes both edge tests but fails here (1 > 0.81).
    return inside || nearest2 <= r * r;
}

template <class F>
struct QueryFn : b2QueryCallback {
    explicit QueryFn(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* f) override {
        fn(f);
        // Returning false would end the query at the first candidate.
        return true;
    }
    F fn;
};

template <class F>
struct RayFn : b2RayCastCallback {
    explicit RayFn(F f) : fn(std::move(f)) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
        fn(f, point, fraction);
        return 1;  // keep the whole ray: every hit is wanted
    }
    F fn;
};

// Box2D compares against enlarged tree boxes, so fn also receives fixtures that lie slightly
// outside the box and must do its own exact test. lo and hi may be equal, which asks about a
// single point.
template <class F>
void queryBox(const b2World& w, b2Vec2 lo, b2Vec2 hi, F fn) {
    QueryFn<F> cb(std::move(fn));
    b2AABB box;
    box.lowerBound = lo;
    box.upperBound = hi;
    w.QueryAABB(&cb, box);
}

// Nearest the camera first; on equal z the one drawn later.
bool inFront(const Collider2D& a, const Collider2D& b) {
    const float za = a.transform().position().z, zb = b.transform().position().z;
    if (za != zb)
        return za < zb;
    return a.hierarchyOrder() > b.hierarchyOrder();
}

}  // namespace

Physics2D::Physics2D(World& world)
    : world_(world), mirror_(std::make_unique<b2World>(b2Vec2(0, 0))) {}

// The bodies and fixtures are freed along with mirror_, so colliders still registered must not
// keep pointers to them or to this object.
Physics2D::~Physics2D() {
    for (Collider2D* c : colliders_) {
        if (!c)
            continue;
        c->physics_ = nullptr;
        c->body_ = nullptr;
        c->fixture_ = nullptr;
    }
}

// --- registration ------------------------------------------------------------

void Physics2D::add(Collider2D& c) {
    // The body stays at the origin with no rotation, because the outline is supplied in world
    // coordinates; moving a collider means new corners, not a new body position.
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.body_ = mirror_->CreateBody(&def);
    c.fixture_ = nullptr;
    c.mirrored_.count = 0;
    // No real corner count equals -1, so the first rebuild() treats the outline as changed.
    c.configuredCount_ = -1;
    // Remembering the index lets remove() find the entry without a search; closeHoles() must keep
    // it up to date.
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    orderStale_ = true;
}

// Leaves a hole in each list instead of closing the gap, so tearing down a
// scene costs one step per collider; the holes are closed up in list order
// (which fixes the order of shape reports in the log) at the next sync, or
// here once they outnumber the colliders.
void Physics2D::remove(Collider2D& c) {
    // Destroying the body destroys its fixture too, so both pointers are cleared together.
    if (c.body_)
        mirror_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixture_ = nullptr;
    // Comparing the stored pointer as well as the index keeps a collider that is not listed here
    // from blanking another one's entry.
    if (c.slot_ < colliders_.size() && colliders_[c.slot_] == &c) {
        colliders_[c.slot_] = nullptr;
        ++holes_;
    }
    // Blanking the entry, rather than erasing it, keeps the queue positions of the other waiting
    // colliders valid.
    if (c.queued_ && c.queueSlot_ < queued_.size() && queued_[c.queueSlot_] == &c)
        queued_[c.queueSlot_] = nullptr;
    c.queued_ = false;
    // Compacting during a sync would shift entries beneath the running loop. With 10 slots, the
    // fifth hole changes nothing (5 > 5 is false) and the sixth triggers the compaction.
    if (!syncing_ && holes_ > colliders_.size() / 2)
        closeHoles();
}

// Compacts in place: the write position never passes the read position, so no entry is overwritten
// before it is read. [A, null, B] becomes [A, B], and B's slot changes from 2 to 1.
void Physics2D::closeHoles() {
    std::size_t kept = 0;
    for (Collider2D* c : colliders_) {
        if (!c)
            continue;
        c->slot_ = kept;
        colliders_[kept++] = c;
    }
    colliders_.resize(kept);
    holes_ = 0;
}

// The flag keeps a collider from being queued twice, and one that belongs to no world or another
// world is ignored.
void Physics2D::queueRebuild(Collider2D& c) {
    if (c.queued_ || c.physics_ != this)
        return;
    c.queued_ = true;
    c.queueSlot_ = queued_.size();
    queued_.push_back(&c);
}

// --- mirror ------------------------------------------------------------------

void Physics2D::syncTransforms() {
    orderStale_ = true;
    sync();
}

void Physics2D::sync() {
    // Must happen before syncing_ is set and the list is walked, since it moves entries.
    if (holes_)
        closeHoles();
    syncing_ = true;
    if (Transform::epoch() != syncedEpoch_ || orderStale_) {
        assignHierarchyOrder();
        // A full pass measures the extent from nothing, so it can shrink; the queued path below
        // can just widen it.
        hasExtent_ = false;
        // Indexing stays valid if the list grows during a rebuild, and the null check skips
        // colliders removed meanwhile.
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            if (Collider2D* c = colliders_[i])
                rebuild(*c);
        // The full pass has covered the waiting colliders, but their flags must still be cleared
        // or queueRebuild() would refuse them from then on.
        for (Collider2D* c : queued_)
            if (c)
                c->queued_ = false;
        queued_.clear();
        syncedEpoch_ = Transform::epoch();
        orderStale_ = false;
        ++fullSyncs_;
    } else if (!queued_.empty()) {
        for (std::size_t i = 0; i < queued_.size(); ++i) {
            if (Collider2D* c = queued_[i]) {
                // Cleared before the rebuild, so a collider queued again meanwhile gets a new
                // entry, which this loop reaches because it rereads the size.
                c->queued_ = false;
                rebuild(*c);
            }
        }
        queued_.clear();
    }
    syncing_ = false;
    if (treeMoved_) {
        // Static bodies never collide, but every moved proxy waits in the
        // broad phase's move list until a step clears it; a step of zero time
        // does only that, so the list cannot grow without bound.
        mirror_->Step(0, 0, 0);
        treeMoved_ = false;
    }
}

// One counter runs across all objects, so no two colliders numbered in a pass share a key and
// sorting by it has no ties. An object with two colliders followed by one with a single collider
// yields 0, 1 and 2.
void Physics2D::assignHierarchyOrder() {
    std::uint64_t next = 0;
    world_.forEachObject([&](GameObject& o) {
        for (auto& comp : o.components())
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->physics_ == this)
                c->order_ = next++;
    });
}

void Physics2D::rebuild(Collider2D& c) {
    if (!c.body_)
        return;
    WorldOutline o;
    const int n = c.configuredWorldCorners(o);
    // Compared with the last outline read, valid or not, so an unmoved collider skips both the
    // check and the reshaping.
    const bool unchanged =
        n == c.configuredCount_ &&
        std::equal(o.corners.begin(), o.corners.begin() + o.count, c.configured_.corners.begin());
    if (!unchanged) {
        c.configured_ = o;
        c.configuredCount_ = n;
        o.count = n;
        std::string problem = c.checkPlaced(o);
        // Logged when the text changes, so a collider that keeps moving with the same problem is
        // reported once.
        if (problem != c.problem_) {
            if (!problem.empty())
                world_.log(std::string(c.typeName()) + " on \"" + world_.pathOf(c.gameObject()) +
                           "\" " + problem + "; it takes no part in queries until mended");
            c.problem_ = problem;
        }
        // Without a fixture no query can find the collider, and a zero count keeps it out of the
        // extent. The body stays, ready for a fixture once the outline is valid.
        if (!problem.empty()) {
            if (c.fixture_)
                c.body_->DestroyFixture(c.fixture_);
            c.fixture_ = nullptr;
            c.mirrored_.count = 0;
        } else {
            mirror(c, o);
        }
    }
    // Runs for unchanged colliders too, because a full sync has discarded the extent and needs
    // every outline again.
    const WorldOutline& m = c.mirrored_;
    for (int i = 0; i < m.count; ++i) {
        // The first corner seeds both bounds; starting from zero would wrongly stretch the extent
        // to the origin.
        if (!hasExtent_) {
            extentLo_ = extentHi_ = m.corners[i];
            hasExtent_ = true;
        }
        extentLo_ = {std::min(extentLo_.x, m.corners[i].x), std::min(extentLo_.y, m.corners[i].y)};
        extentHi_ = {std::max(extentHi_.x, m.corners[i].x), std::max(extentHi_.y, m.corners[i].y)};
    }
}

void Physics2D::mirror(Collider2D& c, const WorldOutline& o) {
    b2Vec2 pts[WorldOutline::kMaxCorners];
    for (int i = 0; i < o.count; ++i)
        pts[i] = toB2(o.corners[i]);
    b2PolygonShape shape;
    // Set() needs at least three usable corners and computes the edge normals that touchesCircle()
    // reads, so rebuild() calls this just for outlines that checkPlaced() accepted.
    shape.Set(pts, o.count);
    if (c.fixture_) {
        // Reshape in place; re-placing the body refreshes its tree entry.
        *static_cast<b2PolygonShape*>(c.fixture_->GetShape()) = shape;
        c.body_->SetTransform(b2Vec2(0, 0), 0);
    } else {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = c.isTrigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
        c.fixture_ = c.body_->CreateFixture(&def);
    }
    c.mirrored_ = o;
    treeMoved_ = true;
}

// --- queries -----------------------------------------------------------------

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    std::vector<Collider2D*> out;
    if (!finite(center) || !std::isfinite(radius) || radius < 0)
        return out;
    sync();
    const b2Vec2 p = toB2(center);
    // The square around the circle is a coarse filter; a shape near one of its corners can still
    // be out of the circle's reach.
    queryBox(*mirror_, p - b2Vec2(radius, radius), p + b2Vec2(radius, radius), [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        if (onLayer(*c, mask) && c->isQueryable() && touchesCircle(polygonOf(f), p, radius))
            out.push_back(c);
    });
    // The tree reports in an order that depends on its internal layout, so sorting is what makes
    // the result deterministic.
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->order_ < b->order_; });
    return out;
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float distance,
                                                LayerMask mask) {
    std::vector<RaycastHit2D> hits;
    const float dirLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Infinity is a valid distance, while NaN needs its own test because NaN < 0 is false.
    if (!finite(origin) || !std::isfinite(dirLength) || dirLength == 0 || std::isnan(distance) ||
        distance < 0)
        return hits;
    sync();
    // Normalising makes distances world units whatever the direction's length: (3, 4) has length 5
    // and becomes (0.6, 0.8), so distance 10 ends at an offset of (6, 8).
    const b2Vec2 p1 = toB2(origin), dir(direction.x / dirLength, direction.y / dirLength);

    // The library's ray never reports a shape it starts inside of; the game
    // needs those (a prop whose pivot lies in a ground strip stands on it).
    queryBox(*mirror_, p1, p1, [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        if (onLayer(*c, mask) && c->isQueryable() && touchesCircle(polygonOf(f), p1, 0))
            hits.push_back({c, origin, 0});
    });
    // Marks the end of the hits at distance 0, which the later duplicate check and final sort
    // depend on.
    const std::size_t inside = hits.size();
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.collider->order_ < b.collider->order_;
    });

    if (hasExtent_) {
        // An endless ray ends just past the farthest corner of everything.
        const Vec2 lo = extentLo_, hi = extentHi_;
        // Box2D needs a finite end point. With an extent from (0, 0) to (4, 3) and the origin at
        // (0, 0), far is 5 and an endless ray is cut to length 6.
        const float far =
            std::hypot(std::max(std::abs(lo.x - origin.x), std::abs(hi.x - origin.x)),
                       std::max(std::abs(lo.y - origin.y), std::abs(hi.y - origin.y)));
        const float length = std::min(distance, far + 1);
        const b2Vec2 p2 = p1 + length * dir;
        // Box2D requires a ray of nonzero length, and a tiny length at large coordinates can round
        // p2 back to p1.
        if (length > 0 && (p2 - p1).LengthSquared() > 0) {
            RayFn cb([&](b2Fixture* f, const b2Vec2& point, float fraction) {
                Collider2D* c = colliderOf(f);
                if (!onLayer(*c, mask) || !c->isQueryable())
                    return;
                // A shape with the origin on its boundary may be reported by the ray as well; it
                // keeps its single entry at distance 0.
                for (std::size_t i = 0; i < inside; ++i)
                    if (hits[i].collider == c)
                        return;
                // fraction is the share of the way from p1 to p2, so 0.5 on a ray of length 6
                // means distance 3.
                hits.push_back({c, {point.x, point.y}, fraction * length});
            });
            mirror_->RayCast(&cb, p1, p2);
        }
    }
    std::sort(hits.begin() + static_cast<std::ptrdiff_t>(inside), hits.end(),
              [](const RaycastHit2D& a, const RaycastHit2D& b) {
                  if (a.distance != b.distance)
                      return a.distance < b.distance;
                  return a.collider->order_ < b.collider->order_;
              });
    return hits;
}

Collider2D* Physics2D::frontMostAt(Vec2 point, LayerMask mask) {
    if (!finite(point))
        return nullptr;
    sync();
    Collider2D* best = nullptr;
    const b2Vec2 p = toB2(point);
    queryBox(*mirror_, p, p, [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        // inFront() never ties between distinct numbered colliders, so the winner does not depend
        // on the order in which the tree reports them.
        if (onLayer(*c, mask) && c->isQueryable() && touchesCircle(polygonOf(f), p, 0) &&
            (!best || inFront(*c, *best)))
            best = c;
    });
    return best;
}

Collider2D* Physics2D::hitTestBounds(Vec3 worldPoint, LayerMask mask) {
    if (!finite(worldPoint.xy()))
        return nullptr;
    sync();
    Collider2D* best = nullptr;
    const b2Vec2 p = toB2(worldPoint.xy());
    queryBox(*mirror_, p, p, [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        // The tree narrows the candidates by x and y; boundsContain() makes the decision with the
        // full point, including z.
        if (onLayer(*c, mask) && c->boundsContain(worldPoint) && (!best || inFront(*c, *best)))
            best = c;
    });
    return best;
}

Vec3 Physics2D::pointerWorldPoint() const {
    Vec3 p = world_.render().screenToWorld(world_.input().pointerPosition());
    p.z = 0;
    return p;
}

// --- pointer reports ---------------------------------------------------------

void Physics2D::dispatchPointer() {
    const Input& in = world_.input();
    // Tested before the held state, so the frame of a press sends the press report and no drag.
    if (in.pointerDown()) {
        if (pressing_)
            releasePress();  // a new press never arrived without the old release
        Collider2D* c = frontMostAt(pointerWorldPoint().xy());
        if (!c)
            return;
        pressing_ = true;
        pressedObject_ = c->gameObject().id();
        pressedComponents_.clear();
        // Taking the ids now fixes the audience: components added during the press receive neither
        // drags nor the release.
        for (auto& comp : c->gameObject().components())
            if (!comp->destroyed())
                pressedComponents_.push_back(comp->id());
        sendToPressed(&Component::onPointerDown);
        return;
    }
    if (!pressing_)
        return;
    if (in.pointerHeld()) {
        sendToPressed(&Component::onPointerDrag);
        return;
    }
    // Released this frame, or the touch vanished without an end: either way
    // the press is over and its owner must hear about it.
    releasePress();
}

void Physics2D::releasePress() {
    // Sent before the fields are cleared, since sendToPressed() reads its targets from them.
    sendToPressed(&Component::onPointerUp);
    pressing_ = false;
    pressedObject_ = 0;
    pressedComponents_.clear();
}

// Held by id and looked up in this world on every report, so a press never
// outlives what it pressed.
void Physics2D::sendToPressed(void (Component::*hook)()) {
    // Local copies keep the loop intact if a hook changes the press state.
    const std::uint64_t object = pressedObject_;
    const std::vector<std::uint64_t> targets = pressedComponents_;
    for (std::uint64_t id : targets) {
        // Looked up again for each target because the previous hook may have destroyed or
        // deactivated the object, which ends the remaining reports.
        GameObject* o = world_.object(object);
        if (!o || o->destroyed() || !o->activeInHierarchy())
            return;
        Component* c = world_.component(id);
        if (c && !c->destroyed() && &c->gameObject() == o)
            (c->*hook)();
    }
}

// --- scene files -------------------------------------------------------------

void registerPhysicsTypes(TypeRegistry& r) {
    // The quoted names are the ones scene files use, so a member can be renamed in code as long as
    // its string stays the same.
    r.add<BoxCollider2D>("BoxCollider2D")
        .field<&BoxCollider2D::offset>("offset")
        .field<&BoxCollider2D::size>("size")
        .field<&BoxCollider2D::isTrigger>("isTrigger");
    r.add<PolygonCollider2D>("PolygonCollider2D")
        .field<&PolygonCollider2D::offset>("offset")
        .field<&PolygonCollider2D::points>("points")
        .field<&PolygonCollider2D::isTrigger>("isTrigger");
}

}  // namespace engine
