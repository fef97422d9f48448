#include "platform/physics/collider2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// The physics library merges corners closer than half its slop (0.005) and
// asserts when that leaves fewer than three; keeping corners a full slop apart
// and the area above slop² keeps every shape we hand over clear of its checks.
constexpr float kMinGap = 0.005f;
constexpr float kMinArea = kMinGap * kMinGap;
// Beyond this the float arithmetic of the checks themselves stops being exact
// enough to trust.
constexpr float kMaxCoordinate = 1e6f;
// Relative slack for corners that lie on the line of an edge.
constexpr float kConvexSlack = 1e-5f;

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
Vec2 sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
float len2(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

}  // namespace

std::string checkOutline(WorldOutline& o) {
    const int n = o.count;
    auto& c = o.corners;
    if (n < 3 || n > WorldOutline::kMaxCorners)
        return "has " + std::to_string(n) + " corners (a shape takes 3 to 8)";
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y) || std::abs(c[i].x) > kMaxCoordinate ||
            std::abs(c[i].y) > kMaxCoordinate)
            return "has a corner that is not a usable number";
    double area2 = 0;  // twice the signed area, relative to corner 0 for precision
    for (int i = 1; i + 1 < n; ++i)
        area2 += static_cast<double>(cross(sub(c[i], c[0]), sub(c[i + 1], c[0])));
    if (std::abs(area2) * 0.5 <= kMinArea)
        return "has no area (zero size or scale, or corners in a line)";
    if (area2 < 0)
        std::reverse(c.begin(), c.begin() + n);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (len2(sub(c[i], c[j])) <= kMinGap * kMinGap)
                return "has corners " + std::to_string(i) + " and " + std::to_string(j) +
                       " on top of each other";
    // Convex and simple: every corner lies on or left of every edge.
    for (int i = 0; i < n; ++i) {
        Vec2 a = c[i], e = sub(c[(i + 1) % n], a);
        for (int k = 0; k < n; ++k) {
            Vec2 v = sub(c[k], a);
            float side = cross(e, v);
            if (side < 0 && side * side > kConvexSlack * kConvexSlack * len2(e) * len2(v))
                return "is not convex";
        }
    }
    return {};
}

int Collider2D::configuredWorldCorners(WorldOutline& out) const {
    std::array<Vec2, WorldOutline::kMaxCorners> local{};
    const int n = localOutline(local);
    const Transform& t = transform();
    const Vec3 pos = t.position(), scale = t.lossyScale();
    const Quat rot = t.rotation();
    // The map is linear: two turned axes serve every corner.
    const Vec3 ax = rot.rotate({scale.x, 0, 0}), ay = rot.rotate({0, scale.y, 0});
    out.count = std::min(n, WorldOutline::kMaxCorners);
    for (int i = 0; i < out.count; ++i)
        out.corners[i] = {pos.x + ax.x * local[i].x + ay.x * local[i].y,
                          pos.y + ax.y * local[i].x + ay.y * local[i].y};
    return n;
}

std::string Collider2D::worldOutline(WorldOutline& out) const {
    out.count = configuredWorldCorners(out);  // may exceed the corners kept: checked first
    return checkPlaced(out);
}

std::string Collider2D::checkPlaced(WorldOutline& out) const {
    std::string problem = checkOutline(out);
    if (problem.empty())
        return problem;
    out.count = 0;
    // A shape that is fine as configured was flattened by its transform (a
    // prop shrinking away, say): say so rather than blame its corners.
    WorldOutline local;
    local.count = localOutline(local.corners);
    if (checkOutline(local).empty()) {
        const Vec3 s = transform().lossyScale();
        char scale[64];
        std::snprintf(scale, sizeof scale, "%g x %g", s.x, s.y);
        problem = std::string("is scaled too small to have a shape (scale ") + scale + ")";
    }
    return problem;
}

bool Collider2D::hasShape() const {
    WorldOutline o;
    return worldOutline(o).empty();
}

Bounds Collider2D::bounds() const {
    WorldOutline o;
    if (!worldOutline(o).empty()) {
        Vec3 p = transform().position();
        return {p, {}};
    }
    Vec3 lo{o.corners[0].x, o.corners[0].y, 0}, hi = lo;
    for (int i = 1; i < o.count; ++i) {
        lo.x = std::min(lo.x, o.corners[i].x);
        lo.y = std::min(lo.y, o.corners[i].y);
        hi.x = std::max(hi.x, o.corners[i].x);
        hi.y = std::max(hi.y, o.corners[i].y);
    }
    Bounds b = Bounds::fromMinMax(lo, hi);
    b.center.z = transform().position().z;
    return b;
}

bool Collider2D::boundsContain(Vec3 worldPoint) const {
    if (!isQueryable())
        return false;
    WorldOutline o;
    if (!worldOutline(o).empty())
        return false;
    return bounds().contains2D(worldPoint);
}

bool Collider2D::isQueryable() const {
    return enabled() && !destroyed() && !gameObject().destroyed() &&
           gameObject().activeInHierarchy();
}

void Collider2D::shapeChanged() {
    if (physics_)
        physics_->queueRebuild(*this);
}

void Collider2D::engineAttach() {
    physics_ = &world().physics();
    physics_->add(*this);
}

void Collider2D::engineDetach() {
    if (physics_)
        physics_->remove(*this);
    physics_ = nullptr;
}

// Scene files and copies set the shape fields after the collider joined; it
// becomes enabled only once they are in place.
void Collider2D::onEnable() {
    shapeChanged();
}

int BoxCollider2D::localOutline(std::array<Vec2, WorldOutline::kMaxCorners>& out) const {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    out[0] = {offset.x - hx, offset.y - hy};
    out[1] = {offset.x + hx, offset.y - hy};
    out[2] = {offset.x + hx, offset.y + hy};
    out[3] = {offset.x - hx, offset.y + hy};
    return 4;
}

int PolygonCollider2D::localOutline(std::array<Vec2, WorldOutline::kMaxCorners>& out) const {
    const std::size_t n = std::min(points.size(), out.size());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = {points[i].x + offset.x, points[i].y + offset.y};
    return static_cast<int>(points.size());
}

}  // namespace engine
