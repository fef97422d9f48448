// 2D collision shapes that the physics queries find: boxes and convex
// polygons, placed by their object's transform (world position, rotation,
// lossy scale) at the moment of the query. Nothing is ever simulated; the
// shapes only answer "what is here" and take the pointer's press reports.
//
// A shape the physics library cannot take (too few or too many corners, a
// dent, a sliver, or a zero scale that flattens it) is logged once and
// treated as no shape at all: queries and bounds hit tests never find it
// until it is mended.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/fwd.h"
#include "platform/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

// A collider's outline in world space: counter-clockwise, convex, 3 to 8
// corners.
struct WorldOutline {
    static constexpr int kMaxCorners = 8;
    std::array<Vec2, kMaxCorners> corners{};
    int count = 0;
};

// Checks that the library can take the outline (3 to 8 usable corners, an
// area, no corners on top of each other, convex) and turns it
// counter-clockwise. Returns what is wrong, or an empty string.
std::string checkOutline(WorldOutline& outline);

class Collider2D : public Component {
  public:
    // Marks a region that blocks nothing. Queries find triggers all the same.
    bool isTrigger = false;

    // The world axis-aligned bounds of the shape as it stands now (always
    // current, no sync needed). A collider without a valid shape has empty
    // bounds at its object's position.
    Bounds bounds() const;
    // The hit test by collider bounds: whether the bounds contain the point
    // (z ignored). A disabled collider, one on an inactive object or one
    // without a valid shape never contains anything.
    bool boundsContain(Vec3 worldPoint) const;

    // Enabled, on an active object, neither it nor its object being destroyed.
    bool isQueryable() const;
    // Whether the shape is valid as the fields and transform stand now.
    bool hasShape() const;
    // Computes the world outline; returns an empty string for a valid shape,
    // else what is wrong with it (and `out.count` is 0).
    std::string worldOutline(WorldOutline& out) const;
    // The configured corners in world space, unchecked and in their given
    // order (at most kMaxCorners kept); returns how many are configured.
    int configuredWorldCorners(WorldOutline& out) const;

    // A key that sorts colliders in hierarchy order as of the last mirror
    // sync (ties in query results are broken by it). Only comparisons mean
    // anything: keys are spread out so that a re-parented prop can be given
    // one between its new neighbours without renumbering the rest.
    std::uint64_t hierarchyOrder() const { return order_; }

    // Changing the shape fields from code takes effect when this collider's
    // transform (or an ancestor's) next changes; call this to make the next
    // query see it at once.
    void shapeChanged();

    void engineAttach() override;
    void engineDetach() override;
    void onEnable() override;

  protected:
    // Writes up to kMaxCorners corners in the object's local space (offset
    // applied) and returns how many the collider is configured with.
    virtual int localOutline(std::array<Vec2, WorldOutline::kMaxCorners>& out) const = 0;
    virtual const char* typeName() const = 0;

  private:
    friend class Physics2D;
    // checkOutline, with the blame put on the scale when the configured shape
    // itself is fine.
    std::string checkPlaced(WorldOutline& out) const;

    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;  // null while the shape is invalid
    WorldOutline mirrored_;         // what the fixture holds
    WorldOutline configured_;       // configuredWorldCorners at the last rebuild
    int configuredCount_ = -1;      // -1: never built
    std::string problem_;           // last logged shape problem
    std::uint64_t order_ = 0;       // hierarchy order key at the last sync
    bool orderPending_ = false;     // order_ stale: waits for a new key in this sync
    bool queued_ = false;           // waiting in the physics' rebuild list
    std::size_t slot_ = 0;          // index in the physics' collider list
    std::size_t queueSlot_ = 0;     // index in its rebuild list while queued
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 offset;      // centre in the object's local space
    Vec2 size{1, 1};  // in local units, before scaling

    void setOffset(Vec2 o) {
        offset = o;
        shapeChanged();
    }
    void setSize(Vec2 s) {
        size = s;
        shapeChanged();
    }

  protected:
    int localOutline(std::array<Vec2, WorldOutline::kMaxCorners>& out) const override;
    const char* typeName() const override { return "BoxCollider2D"; }
};

class PolygonCollider2D : public Collider2D {
  public:
    Vec2 offset;  // added to every point
    // Corners in the object's local space, either winding; convex, 3 to 8.
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    void setOffset(Vec2 o) {
        offset = o;
        shapeChanged();
    }
    void setPoints(std::vector<Vec2> p) {
        points = std::move(p);
        shapeChanged();
    }

  protected:
    int localOutline(std::array<Vec2, WorldOutline::kMaxCorners>& out) const override;
    const char* typeName() const override { return "PolygonCollider2D"; }
};

}  // namespace engine
