/*
 * Settles the drop of a garment and, separately, unfolds it on open(). InteractedWith() tries the
 * colliders around the item first and a downward ray second, and returns at the first one that
 * decides the drop. tryArea() is called with tellArea set, so an area hears of the arrival once
 * the glide to its point ends.
 */
#include "characters/cloth_attacher_objects_custom.h"

#include "characters/character_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kOverlapShare = 0.25f;  // of the sprite's width
constexpr engine::Vec2 kDown{0, -1};
}  // namespace

void ClothAttacherObjectsCustom::open() {
    world().log("Invoke1");
    showUnfolded();
}

void ClothAttacherObjectsCustom::InteractedWith() {
    if (isInert())
        return;
    engine::Physics2D& physics = world().physics();
    const engine::Vec2 here = transform().position().xy();
    const auto* r = gameObject().getComponent<engine::SpriteRenderer>();
    // The reach grows with the sprite: one that is 2 units wide searches a radius of 0.5. Without
    // a renderer getBoundsArea() is used instead of the width.
    const float radius = kOverlapShare * (r ? r->bounds().size.x : getBoundsArea());
    for (engine::Collider2D* c : physics.overlapCircleAll(here, radius)) {
        engine::GameObject& o = c->gameObject();
        if (o.compareTag(targetObjectTag)) {
            auto* character = o.getComponent<CharacterManager>();
            if (!character)
                continue;
            world().log(o.name());
            if (!dress(*character)) {
                ResetMe();
                return;
            }
            showFolded();
            // Done here because this class's GoToGround() only slides; the box has to follow the
            // folded sprite set just before.
            refitCollider();
            GoToGround();
            return;
        }
        PlacingObjectData* area = areaCandidate(*c);
        if (!area) {
            if (o.compareTag("Ground")) {
                // Touching ground ends the search: the item keeps its position, is sorted anew,
                // and colliders later in the list are not tried.
                ChangeMySortingOrderAccordingToWorld();
                return;
            }
            continue;
        }
        if (tryArea(*c, *area, false, {.tellArea = true}))
            return;
    }
    for (const engine::RaycastHit2D& hit : physics.raycastAll(here, kDown)) {
        if (PlacingObjectData* area = areaCandidate(*hit.collider)) {
            if (tryArea(*hit.collider, *area, true, {.tellArea = true}))
                return;
        } else if (hit.collider->gameObject().compareTag("Ground")) {
            GoToGround();
            return;
        }
    }
    // Nothing at all: it stays where it was dropped, drawn as it was before
    // it was picked up rather than above everything.
    restoreSortingBeforePickup();
}

void ClothAttacherObjectsCustom::GoToGround() {
    if (engine::Transform* ground = nearestGroundObject())
        slideToGround(*ground);
}

}  // namespace lantern
