/*
 * Keeps a polyline's points and works out its colour, world points and box when asked, caching
 * none of them. The transform is applied only when useWorldSpace is off, so the same stored points
 * mean different places when that flag changes. bounds() must agree with worldPositions(), though
 * it avoids calling it where it can.
 */
#include "platform/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

void LineRenderer::setPositionCount(int count) {
    // A negative count is taken as 0 and empties the line.
    positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::setPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        world().log("LineRenderer on \"" + gameObject().name() + "\": point " +
                    std::to_string(index) + " is outside its " + std::to_string(positionCount()) +
                    " points");
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount())
        return {};
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::setMaterial(std::shared_ptr<const Material> m) {
    material = std::move(m);
    // Drops the line's own colour, which would otherwise go on hiding the new material's in
    // materialColor().
    ownColor = {};
}

Color LineRenderer::materialColor() const {
    if (ownColor.set)
        return ownColor.color;
    return material ? material->color : Color{};
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace)
        return positions;
    // transformPoint for each point, with the chain walked once.
    const Transform& t = transform();
    const Vec3 origin = t.position(), scale = t.lossyScale();
    const Quat turn = t.rotation();
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions)
        out.push_back(origin + turn.rotate(p.scaled(scale)));
    return out;
}

Bounds LineRenderer::bounds() const {
    if (positions.empty())
        return {transform().position(), {}};
    auto box = [](const std::vector<Vec3>& pts, Vec3& lo, Vec3& hi) {
        lo = hi = pts.front();
        for (const Vec3& p : pts) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    };
    Vec3 lo, hi;
    const Quat turn = useWorldSpace ? Quat{} : transform().rotation();
    if (useWorldSpace) {
        box(positions, lo, hi);
    } else if (turn == Quat{}) {
        // Unturned, a local line's box is its local box moved and scaled (a
        // drawing's strokes: no point needs converting every frame).
        const Vec3 origin = transform().position(), s = transform().lossyScale();
        box(positions, lo, hi);
        const Vec3 a = origin + lo.scaled(s), b = origin + hi.scaled(s);
        // A negative scale swaps the corners: x from 1 to 3, scaled by -2 about origin 0, gives
        // a.x = -2 and b.x = -6, so the ends are sorted again.
        lo = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
        hi = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    } else {
        // Once turned, the local box's two corners no longer bound the points, so each point is
        // converted.
        box(worldPositions(), lo, hi);
    }
    // Widths 0.1 and 0.3 widen the box by 0.15 on each side; z stays as it is.
    const float half = std::max(startWidth, endWidth) * 0.5f;
    lo.x -= half, lo.y -= half;
    hi.x += half, hi.y += half;
    return Bounds::fromMinMax(lo, hi);
}

}  // namespace engine
