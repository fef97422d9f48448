#include "core/hinge_machines_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kTurnRate = 10;  // of the frame time: the focus turn's share per frame

bool finite(const engine::Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void HingeMachinesObjects::checkSetup(engine::SetupCheck& check) const {
    if (!IK_CCD)
        check.field("IK_CCD", "is empty");
    if (!gameObject().getComponent<engine::Collider2D>())
        check.problem("needs a 2D collider on its own object to be dragged");
}

void HingeMachinesObjects::pressed() {
    if (const engine::Transform* target = IK_CCD.get())
        offset = transform().position() - target->position();
}

void HingeMachinesObjects::onPointerDrag() {
    engine::Transform* target = IK_CCD.get();
    if (!target)
        return;
    const engine::Vec2 s = world().input().pointerPosition();
    const engine::Vec3 w = world().render().screenToWorld(s) - offset;
    // A degenerate camera or a part far off the room could give a point that
    // is not a number; the chain then stays where it was.
    if (finite(w))
        target->setPosition(w);
    turnTowardFocus();
}

void HingeMachinesObjects::turnTowardFocus() {
    const engine::Transform* focus = focusPoint.get();
    if (!focus)
        return;
    engine::Transform& t = transform();
    const engine::Vec3 d = focus->position() - t.position();
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
        return;
    const float a = std::atan2(d.y, d.x) * kRadiansToDegrees;
    const engine::Quat toward = engine::Quat::fromEuler({0, 0, a});
    // The factor is clamped as an interpolation factor is: a long frame
    // arrives at the focus angle, it never swings past it.
    const float k = std::clamp(world().time().deltaTime() * kTurnRate, 0.0f, 1.0f);
    t.setRotation(engine::slerp(t.rotation(), toward, k));
}

}  // namespace lantern
