/*
 * Decides where a dropped garment ends up. takeHeldLook() prepares the look and collider for the
 * drag, and InteractedWith() settles the drop: first by the colliders around the item's position,
 * then, if isCheckDownwards is set, by a ray straight down. The shared steps dress(), tryArea()
 * and slideToGround() come from ClothItem and do the swap, the hanging and the fall.
 */
#include "characters/cloth_attacher_objects.h"

#include "characters/character_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kOverlapRadius = 0.1f;
constexpr engine::Vec2 kDown{0, -1};
}  // namespace

void ClothAttacherObjects::takeHeldLook() {
    ClothItem::takeHeldLook();
    showUnfolded();
    // Must come after showUnfolded(), because the new box is fitted to the sprite shown at that
    // moment.
    refitCollider();
}

void ClothAttacherObjects::InteractedWith() {
    if (isInert())
        return;
    engine::Physics2D& physics = world().physics();
    const engine::Vec2 here = transform().position().xy();
    bool onGround = false;
    for (engine::Collider2D* c : physics.overlapCircleAll(here, kOverlapRadius)) {
        engine::GameObject& o = c->gameObject();
        if (o.compareTag(targetObjectTag)) {
            auto* character = o.getComponent<CharacterManager>();
            if (!character)
                continue;
            world().log(o.name());
            const engine::Transform* left = character->hand(0);
            // Hands are hidden while the character stands on the shelf.
            if (!left || !left->gameObject().activeInHierarchy() || !dress(*character)) {
                ResetMe();
                return;
            }
            showFolded();
            GoToGround();
            return;
        }
        PlacingObjectData* area = areaCandidate(*c);
        if (!area) {
            // Ground is only noted here, so a character or area later in the list can still take
            // the item.
            if (o.compareTag("Ground"))
                onGround = true;
            continue;
        }
        if (tryArea(*c, *area, false, {.unfold = true}))
            return;
    }
    if (onGround) {
        showFolded();
        refitCollider();
        ChangeMySortingOrderAccordingToWorld();
        return;
    }
    if (!isCheckDownwards) {
        DetectNearestGround(true);
        return;
    }
    // Hits are tried in the order raycastAll() returns them, so ground met first ends the search
    // even if an area follows it.
    for (const engine::RaycastHit2D& hit : physics.raycastAll(here, kDown)) {
        if (PlacingObjectData* area = areaCandidate(*hit.collider)) {
            if (tryArea(*hit.collider, *area, true, {.unfold = true}))
                return;
        } else if (hit.collider->gameObject().compareTag("Ground")) {
            showFolded();
            refitCollider();
            GoToGround();
            return;
        }
    }
    ResetMe();
}

void ClothAttacherObjects::GoToGround() {
    engine::Transform* ground = nearestGroundObject();
    if (!ground)
        return;
    refitCollider();
    slideToGround(*ground);
}

}  // namespace lantern
