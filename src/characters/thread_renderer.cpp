/*
 * Shapes a chain of transforms into a hanging rope and copies their positions to a line renderer.
 * start() sizes the line from the point list; after that each update() first runs hang() to place
 * the inner points and then writes the vertices, so the line shows this frame's shape. The two end
 * points are only read.
 */
#include "characters/thread_renderer.h"

#include <cmath>

#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

void ThreadRenderer::start() {
    myThreadRenderer = gameObject().getComponent<engine::LineRenderer>();
    length = static_cast<int>(arrayOfThreadPoints.size());
    if (engine::LineRenderer* line = myThreadRenderer.get()) {
        // The points are placed in the world, whatever the template said.
        line->useWorldSpace = true;
        line->setPositionCount(length);
    }
}

void ThreadRenderer::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::LineRenderer>())
        check.problem("needs a LineRenderer on its own object");
    if (arrayOfThreadPoints.size() < 2)
        check.field("arrayOfThreadPoints", "needs at least 2 points (the two ends)");
    for (std::size_t i = 0; i < arrayOfThreadPoints.size(); ++i)
        if (!arrayOfThreadPoints[i])
            check.field("arrayOfThreadPoints", "item " + std::to_string(i) + " is empty");
}

void ThreadRenderer::hang() {
    const int n = static_cast<int>(arrayOfThreadPoints.size());
    // With fewer than three points there is nothing between the ends to place.
    if (n < 3)
        return;
    engine::Transform* first = arrayOfThreadPoints.front().get();
    engine::Transform* last = arrayOfThreadPoints.back().get();
    if (!first || !last)
        return;
    const engine::Vec3 a = first->position(), b = last->position();
    const float d = engine::distance(a, b);
    // A rope of length L between ends d apart sags about half of
    // sqrt(L² − d²) at its middle (the V it would make, rounded off).
    const float sag = ropeLength > d ? 0.5f * std::sqrt(ropeLength * ropeLength - d * d) : 0;
    for (int i = 1; i + 1 < n; ++i) {
        engine::Transform* p = arrayOfThreadPoints[std::size_t(i)].get();
        if (!p)
            continue;
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        engine::Vec3 at = engine::lerp(a, b, t);
        // The factor 4t(1 - t) is 0 at the ends and 1 in the middle. With ropeLength 5 and ends 3
        // apart sag is 2, so of five points the second drops 1.5 and the third 2.
        at.y -= sag * 4 * t * (1 - t);
        p->setPosition(at);
    }
}

void ThreadRenderer::update() {
    hang();
    engine::LineRenderer* line = myThreadRenderer.get();
    if (!line)
        return;
    // length is fixed in start(), so points added later are placed by hang() but not drawn.
    for (int i = 0; i < length && i < line->positionCount(); ++i)
        if (engine::Transform* p = arrayOfThreadPoints[std::size_t(i)].get())
            line->setPosition(i, p->position());
}

}  // namespace lantern
