#include "platform/render/line_renderer.h"

#include <algorithm>
#include <string>

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

void LineRenderer::setPositionCount(int count) {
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
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions)
        out.push_back(transform().transformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vec3> pts = worldPositions();
    if (pts.empty())
        return {transform().position(), {}};
    Vec3 lo = pts.front(), hi = pts.front();
    for (const Vec3& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const float half = std::max(startWidth, endWidth) * 0.5f;
    lo.x -= half, lo.y -= half;
    hi.x += half, hi.y += half;
    return Bounds::fromMinMax(lo, hi);
}

}  // namespace engine
