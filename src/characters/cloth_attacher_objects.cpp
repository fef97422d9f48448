#include "characters/cloth_attacher_objects.h"

#include "characters/character_manager.h"
#include "core/animation_calls.h"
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
            if (o.compareTag("Ground"))
                onGround = true;
            continue;
        }
        if (tryArea(*c, *area, false))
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
    for (const engine::RaycastHit2D& hit : physics.raycastAll(here, kDown)) {
        if (PlacingObjectData* area = areaCandidate(*hit.collider)) {
            if (tryArea(*hit.collider, *area, true))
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

bool ClothAttacherObjects::tryArea(engine::Collider2D& c, PlacingObjectData& area, bool ray) {
    for (int j = listedEntry(c, 0); j >= 0; j = listedEntry(c, std::size_t(j) + 1)) {
        world().log(ray ? "We raycasted and get an area with points or nor.."
                        : "Object is dragged inside an area");
        if (area.arrayOfPoints.empty()) {
            if (ray)
                slideOntoArea(area, c);
            else
                attachToArea(area);
            return true;
        }
        const int k = FindNearestAvailableChildPointInArea(j);
        if (k == -1)
            continue;
        if (ray) {
            world().log(area.gameObject().name());
        } else {
            PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType,
                                        area.myAudioSource.get());
        }
        hangAtPoint(area, k);
        showUnfolded();
        if (!ray)
            consumeAndAnimate(area);
        else if (area.clipToPlay)
            playAnimatorState(gameObject(), area.clipToPlay->name);
        return true;
    }
    return false;
}

void ClothAttacherObjects::GoToGround() {
    engine::Transform* ground = nearestGroundObject();
    if (!ground)
        return;
    refitCollider();
    slideToGround(*ground);
}

void ClothAttacherObjects::DetectNearestGround(bool onGround) {
    settleOnGroundBelow(onGround);
}

}  // namespace lantern
