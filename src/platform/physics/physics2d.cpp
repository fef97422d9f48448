#include "platform/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/scene/internal/object_id.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool onLayer(const Collider2D& c, LayerMask mask) {
    const int layer = c.gameObject().layer();
    return layer >= 0 && layer < Layers::kCount && ((mask >> layer) & 1u) != 0;
}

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
        if (sep > r)
            return false;
        if (sep > 0) {
            // Outside this edge: the nearest point of the outline lies on one
            // of the edges the point is outside of.
            inside = false;
            const b2Vec2 e = s.m_vertices[(i + 1) % s.m_count] - v;
            const float t = b2Clamp(b2Dot(p - v, e) / b2Dot(e, e), 0.0f, 1.0f);
            nearest2 = std::min(nearest2, (p - (v + t * e)).LengthSquared());
        }
    }
    return inside || nearest2 <= r * r;
}

template <class F>
struct QueryFn : b2QueryCallback {
    explicit QueryFn(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* f) override {
        fn(f);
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
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.body_ = mirror_->CreateBody(&def);
    c.fixture_ = nullptr;
    c.mirrored_.count = 0;
    c.configuredCount_ = -1;
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    Transform& t = c.transform();
    static_assert(std::numeric_limits<decltype(t.colliders_)>::max() >= object_id::kSlotMask,
                  "the count of colliders on one object must hold every id a world gives out");
    ++t.colliders_;
    t.notePending(Transform::kOrderPending);
    queueRebuild(c);
}

// Leaves a hole in each list instead of closing the gap, so tearing down a
// scene costs one step per collider; the holes are closed up in list order
// (which fixes the order of shape reports in the log) at the next sync, or
// here once they outnumber the colliders. The order of the others stays as
// it was, so their keys do too.
void Physics2D::remove(Collider2D& c) {
    if (touchesExtent(c.mirrored_))
        extentStale_ = true;
    if (c.body_)
        mirror_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixture_ = nullptr;
    if (c.slot_ < colliders_.size() && colliders_[c.slot_] == &c) {
        colliders_[c.slot_] = nullptr;
        ++holes_;
        --c.transform().colliders_;
    }
    if (c.queued_ && c.queueSlot_ < queued_.size() && queued_[c.queueSlot_] == &c)
        queued_[c.queueSlot_] = nullptr;
    c.queued_ = false;
    if (!syncing_ && holes_ > colliders_.size() / 2)
        closeHoles();
}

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

void Physics2D::queueRebuild(Collider2D& c) {
    if (c.queued_ || c.physics_ != this)
        return;
    c.queued_ = true;
    c.queueSlot_ = queued_.size();
    queued_.push_back(&c);
}

void Physics2D::notePending(Transform& t) {
    t.pendingSlot_ = static_cast<std::uint32_t>(pending_.size());
    pending_.push_back(&t);
}

// A world that is never asked anything (no touch for a long while) still
// creates, moves and destroys objects: the list is closed up once it is
// mostly holes, so it stays as long as the transforms alive at most.
void Physics2D::forgetPending(Transform& t) {
    if (t.pendingSlot_ >= pending_.size() || pending_[t.pendingSlot_] != &t)
        return;
    pending_[t.pendingSlot_] = nullptr;
    if (++pendingHoles_ <= 64 || pendingHoles_ * 2 <= pending_.size())
        return;
    std::size_t kept = 0;
    for (Transform* p : pending_) {
        if (!p)
            continue;
        p->pendingSlot_ = static_cast<std::uint32_t>(kept);
        pending_[kept++] = p;
    }
    pending_.resize(kept);
    pendingHoles_ = 0;
}

namespace {
constexpr std::uint64_t kKeyRange = std::uint64_t{1} << 62;
constexpr std::uint64_t kNoKeyAfter = std::numeric_limits<std::uint64_t>::max();

// Found from the back: the transform just re-parented was appended there.
std::size_t indexIn(const std::vector<Transform*>& list, const Transform& t) {
    std::size_t i = list.size();
    while (i-- > 0 && list[i] != &t) {
    }
    assert(i < list.size() && "a transform in the hierarchy is in its parent's list");
    return i;
}
}  // namespace

template <class F>
void Physics2D::forEachCollider(Transform& root, F&& fn) {
    if (root.colliders_)
        for (auto& comp : root.gameObject().components())
            if (auto* c = dynamic_cast<Collider2D*>(comp.get()); c && c->physics_ == this)
                fn(*c);
    for (Transform* ch : root.children_)
        forEachCollider(*ch, fn);
}

// --- mirror ------------------------------------------------------------------

void Physics2D::syncTransforms() {
    if (holes_)
        closeHoles();
    syncing_ = true;
    takePending();
    assignHierarchyOrder();
    for (Collider2D* c : colliders_)
        rebuild(*c);
    recomputeExtent();  // shapes leaving the edge mid-pass would leave it stale
    for (Collider2D* c : queued_)
        if (c)
            c->queued_ = false;
    queued_.clear();
    ++fullSyncs_;
    syncing_ = false;
    clearMoves();
}

void Physics2D::sync() {
    if (holes_)
        closeHoles();
    syncing_ = true;
    if (!pending_.empty())
        takePending();
    if (orderStale_) {
        assignHierarchyOrder();
    } else {
        for (Transform* root : rekeyRoots_)
            if (!rekey(*root)) {
                assignHierarchyOrder();  // a gap ran out
                break;
            }
    }
    rekeyRoots_.clear();
    if (!queued_.empty())
        rebuildQueued();
    syncing_ = false;
    clearMoves();
}

// Static bodies never collide, but every moved proxy waits in the broad
// phase's move list (which grows without bound, and which every removal
// searches) until the pairs are updated. That is done here directly rather
// than by a step of the world, which would also time itself with the clock
// and walk every body; the world is not changed by it, only its broad phase.
void Physics2D::clearMoves() {
    if (!treeMoved_)
        return;
    struct NoPairs {
        void AddPair(void*, void*) {}
    } none;
    const_cast<b2BroadPhase&>(mirror_->GetContactManager().m_broadPhase).UpdatePairs(&none);
    treeMoved_ = false;
}

// Every collider under a moved transform may have moved with it; one under a
// re-parented or reordered transform (or a new one) needs a new order key.
// Writes during this walk cannot happen: nothing here touches a transform.
void Physics2D::takePending() {
    std::size_t reordered = 0;
    for (Transform* t : pending_) {
        if (!t)
            continue;
        const std::uint8_t bits = t->pending_;
        t->pending_ = 0;
        const bool moved = (bits & Transform::kPlacementPending) != 0;
        const bool reorder = (bits & Transform::kOrderPending) != 0 && !orderStale_;
        if (reorder) {
            rekeyRoots_.push_back(t);
            ++reordered;
        }
        if (moved || reorder)
            forEachCollider(*t, [&](Collider2D& c) {
                if (moved)
                    queueRebuild(c);
                if (reorder)
                    c.orderPending_ = true;
            });
    }
    pending_.clear();
    pendingHoles_ = 0;
    // A whole scene arriving is cheaper to number in one pass.
    if (reordered > 32 && reordered * 8 > colliders_.size())
        orderStale_ = true;
}

void Physics2D::rebuildQueued() {
    // Shape problems are logged in the order the colliders joined, as a full
    // pass would.
    std::erase(queued_, nullptr);
    if (queued_.size() > 1)
        std::sort(queued_.begin(), queued_.end(),
                  [](const Collider2D* a, const Collider2D* b) { return a->slot_ < b->slot_; });
    for (Collider2D* c : queued_) {
        c->queued_ = false;
        rebuild(*c);
    }
    queued_.clear();
}

// --- hierarchy order -----------------------------------------------------------
//
// Keys grow in hierarchy order (depth first, roots in order, an object's own
// colliders in component order before its children's). A renumbering spaces
// them evenly over the lower quarter of the key range, leaving room between
// any two and above the last. A changed subtree takes keys strictly between
// the nearest colliders before and after it whose keys are current, so with
// several subtrees changed at once each is placed among the ones done before.

void Physics2D::assignHierarchyOrder() {
    spacing_ = std::max<std::uint64_t>(1, kKeyRange / (colliderCount() + 1));
    std::uint64_t key = 0;
    for (Transform* root : world_.rootTransforms())
        forEachCollider(*root, [&](Collider2D& c) {
            key += spacing_;
            c.order_ = key;
            c.orderPending_ = false;
        });
    orderStale_ = false;
    ++orderPasses_;
}

bool Physics2D::rekey(Transform& root) {
    scratch_.clear();
    forEachCollider(root, [&](Collider2D& c) { scratch_.push_back(&c); });
    if (scratch_.empty())
        return true;
    const Collider2D* before = lastBefore(root);
    const Collider2D* after = firstAfter(root);
    const std::uint64_t lo = before ? before->order_ : 0;
    const std::uint64_t hi = after ? after->order_ : kNoKeyAfter;
    if (hi <= lo)
        return false;
    // Capped so that objects appended one after another at the end use the
    // room above the last key evenly instead of halving it each time.
    const std::uint64_t step = std::min<std::uint64_t>((hi - lo) / (scratch_.size() + 1), spacing_);
    if (step == 0)
        return false;
    std::uint64_t key = lo;
    for (Collider2D* c : scratch_) {
        key += step;
        c->order_ = key;
        c->orderPending_ = false;
    }
    return true;
}

Collider2D* Physics2D::lastOwn(Transform& t) {
    if (!t.colliders_)
        return nullptr;
    const auto& comps = t.gameObject().components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto* c = dynamic_cast<Collider2D*>(it->get());
            c && c->physics_ == this && !c->orderPending_)
            return c;
    return nullptr;
}

Collider2D* Physics2D::firstOwn(Transform& t) {
    if (!t.colliders_)
        return nullptr;
    for (auto& comp : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get());
            c && c->physics_ == this && !c->orderPending_)
            return c;
    return nullptr;
}

Collider2D* Physics2D::lastIn(Transform& root) {
    for (auto it = root.children_.rbegin(); it != root.children_.rend(); ++it)
        if (Collider2D* c = lastIn(**it))
            return c;
    return lastOwn(root);
}

Collider2D* Physics2D::firstIn(Transform& root) {
    if (Collider2D* c = firstOwn(root))
        return c;
    for (Transform* ch : root.children_)
        if (Collider2D* c = firstIn(*ch))
            return c;
    return nullptr;
}

// The last collider with a current key before `t` in hierarchy order: in the
// subtrees of earlier siblings, else on the parent itself, and so on up.
Collider2D* Physics2D::lastBefore(Transform& t) {
    for (Transform* at = &t;;) {
        Transform* parent = at->parent_;
        const auto& siblings = parent ? parent->children_ : world_.rootTransforms();
        for (std::size_t i = indexIn(siblings, *at); i-- > 0;)
            if (Collider2D* c = lastIn(*siblings[i]))
                return c;
        if (!parent)
            return nullptr;
        if (Collider2D* c = lastOwn(*parent))
            return c;
        at = parent;
    }
}

// The first collider with a current key after `t`'s subtree.
Collider2D* Physics2D::firstAfter(Transform& t) {
    for (Transform* at = &t;;) {
        Transform* parent = at->parent_;
        const auto& siblings = parent ? parent->children_ : world_.rootTransforms();
        for (std::size_t i = indexIn(siblings, *at) + 1; i < siblings.size(); ++i)
            if (Collider2D* c = firstIn(*siblings[i]))
                return c;
        if (!parent)
            return nullptr;
        at = parent;  // the parent's own colliders come before its children
    }
}

void Physics2D::rebuild(Collider2D& c) {
    if (!c.body_)
        return;
    ++rebuilds_;
    const bool onEdge = touchesExtent(c.mirrored_);
    WorldOutline o;
    const int n = c.configuredWorldCorners(o);
    const bool unchanged =
        n == c.configuredCount_ &&
        std::equal(o.corners.begin(), o.corners.begin() + o.count, c.configured_.corners.begin());
    if (!unchanged) {
        c.configured_ = o;
        c.configuredCount_ = n;
        o.count = n;
        std::string problem = c.checkPlaced(o);
        if (problem != c.problem_) {
            if (!problem.empty())
                world_.log(std::string(c.typeName()) + " on \"" + world_.pathOf(c.gameObject()) +
                           "\" " + problem + "; it takes no part in queries until mended");
            c.problem_ = problem;
        }
        if (!problem.empty()) {
            if (c.fixture_)
                c.body_->DestroyFixture(c.fixture_);
            c.fixture_ = nullptr;
            c.mirrored_.count = 0;
        } else {
            mirror(c, o);
        }
    }
    if (onEdge && !unchanged)
        extentStale_ = true;  // it may have moved in from the edge
    if (!extentStale_)
        growExtent(c.mirrored_);
}

bool Physics2D::touchesExtent(const WorldOutline& m) const {
    if (!hasExtent_)
        return false;
    for (int i = 0; i < m.count; ++i)
        if (m.corners[i].x == extentLo_.x || m.corners[i].y == extentLo_.y ||
            m.corners[i].x == extentHi_.x || m.corners[i].y == extentHi_.y)
            return true;
    return false;
}

void Physics2D::growExtent(const WorldOutline& m) {
    for (int i = 0; i < m.count; ++i) {
        if (!hasExtent_) {
            extentLo_ = extentHi_ = m.corners[i];
            hasExtent_ = true;
        }
        extentLo_ = {std::min(extentLo_.x, m.corners[i].x), std::min(extentLo_.y, m.corners[i].y)};
        extentHi_ = {std::max(extentHi_.x, m.corners[i].x), std::max(extentHi_.y, m.corners[i].y)};
    }
}

// Only endless rays need the extent, so a shape leaving its edge costs a
// pass over the outlines at the next such ray, not at every sync.
void Physics2D::recomputeExtent() {
    hasExtent_ = false;
    extentStale_ = false;
    for (Collider2D* c : colliders_)
        if (c)
            growExtent(c->mirrored_);
}

void Physics2D::mirror(Collider2D& c, const WorldOutline& o) {
    b2Vec2 pts[WorldOutline::kMaxCorners];
    for (int i = 0; i < o.count; ++i)
        pts[i] = toB2(o.corners[i]);
    b2PolygonShape shape;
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
    queryBox(*mirror_, p - b2Vec2(radius, radius), p + b2Vec2(radius, radius), [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        if (onLayer(*c, mask) && c->isQueryable() && touchesCircle(polygonOf(f), p, radius))
            out.push_back(c);
    });
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->order_ < b->order_; });
    return out;
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float distance,
                                                LayerMask mask) {
    std::vector<RaycastHit2D> hits;
    const float dirLength = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (!finite(origin) || !std::isfinite(dirLength) || dirLength == 0 || std::isnan(distance) ||
        distance < 0)
        return hits;
    sync();
    if (extentStale_)
        recomputeExtent();
    const b2Vec2 p1 = toB2(origin), dir(direction.x / dirLength, direction.y / dirLength);

    // The library's ray never reports a shape it starts inside of; the game
    // needs those (a prop whose pivot lies in a ground strip stands on it).
    queryBox(*mirror_, p1, p1, [&](b2Fixture* f) {
        Collider2D* c = colliderOf(f);
        if (onLayer(*c, mask) && c->isQueryable() && touchesCircle(polygonOf(f), p1, 0))
            hits.push_back({c, origin, 0});
    });
    const std::size_t inside = hits.size();
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.collider->order_ < b.collider->order_;
    });

    if (hasExtent_) {
        // An endless ray ends just past the farthest corner of everything.
        const Vec2 lo = extentLo_, hi = extentHi_;
        const float far =
            std::hypot(std::max(std::abs(lo.x - origin.x), std::abs(hi.x - origin.x)),
                       std::max(std::abs(lo.y - origin.y), std::abs(hi.y - origin.y)));
        const float length = std::min(distance, far + 1);
        const b2Vec2 p2 = p1 + length * dir;
        if (length > 0 && (p2 - p1).LengthSquared() > 0) {
            RayFn cb([&](b2Fixture* f, const b2Vec2& point, float fraction) {
                Collider2D* c = colliderOf(f);
                if (!onLayer(*c, mask) || !c->isQueryable())
                    return;
                for (std::size_t i = 0; i < inside; ++i)
                    if (hits[i].collider == c)
                        return;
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
    if (in.pointerDown()) {
        if (pressing_)
            releasePress();  // a new press never arrived without the old release
        Collider2D* c = frontMostAt(pointerWorldPoint().xy());
        if (!c)
            return;
        pressing_ = true;
        pressedObject_ = c->gameObject().id();
        pressedComponents_.clear();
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
    sendToPressed(&Component::onPointerUp);
    pressing_ = false;
    pressedObject_ = 0;
    pressedComponents_.clear();
}

// Held by id and looked up in this world on every report, so a press never
// outlives what it pressed.
void Physics2D::sendToPressed(void (Component::*hook)()) {
    const std::uint64_t object = pressedObject_;
    const std::vector<std::uint64_t> targets = pressedComponents_;
    for (std::uint64_t id : targets) {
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
