// Drop resolution of a plain prop: where it comes to rest when let go.
//
// Decisions of our own, beyond the plain flow (docs/interaction.md has the
// whole story):
//   - An occupied point the prop does not hang on scores 100, whoever's
//     child the prop is, and is never chosen: a free point always beats it,
//     and a full area yields -1 whatever the distances.
//   - No ground strip within 100 units below: the prop goes back to its start.
//   - Colliders are tried in the physics queries' documented order: overlaps
//     in hierarchy order, ray hits nearest first.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/animation_calls.h"
#include "core/interactable.h"

#include "core/height_order.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "core/placing_object_data.h"
#include "platform/anim/tween_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kOverlapShare = 0.25f;  // of boundsArea: the drop search radius
constexpr float kGroundSearch = 0.1f;
constexpr float kPointGlide = 0.25f;
constexpr float kFall = 0.5f;
constexpr float kOccupied = 100;  // score of a point taken by another prop
constexpr float kGroundReach = 100;
constexpr engine::Vec2 kDown{0, -1};

}  // namespace

PlacingObjectData* Interactable::areaCandidate(const engine::Collider2D& c) {
    auto* area = c.gameObject().getComponent<PlacingObjectData>();
    return area && area->enabled() ? area : nullptr;
}

bool Interactable::isGround(const engine::Collider2D& c) {
    return c.gameObject().compareTag("Ground") && !areaCandidate(c);
}

void Interactable::ChangeMySortingOrderAccordingToWorld() {
    const int order = heightOrder(MainScript::maxHeightFromCenter, transform().position().y);
    if (ItemMover* mover = ItemMover::instance.get())
        mover->ChangeMyScaleAccordingToWorld(transform());
    ChangeMySortingOrderAccordingToPlace(order, "Default");
}

int Interactable::FindNearestAvailableChildPointInArea(int Index) {
    if (Index < 0 || Index >= static_cast<int>(arrayOfAreasToCollideWith.size()))
        return -1;
    const engine::Collider2D* collider = arrayOfAreasToCollideWith[std::size_t(Index)].get();
    const PlacingObjectData* area =
        collider ? collider->gameObject().getComponent<PlacingObjectData>() : nullptr;
    if (!area || area->arrayOfPoints.empty())
        return -1;

    const engine::Vec3 here = transform().position();
    const engine::Transform* parent = transform().parent();
    // A point that is missing (destroyed, or never set) counts as taken.
    auto score = [&](std::size_t i, bool& taken) -> float {
        const engine::Transform* p = area->arrayOfPoints[i].get();
        taken = false;
        if (p && p->childCount() == 0)
            return engine::distance(here, p->position());
        if (p && p == parent)
            return -1;
        taken = true;
        return kOccupied;
    };

    bool taken = false;
    float best = score(0, taken);
    int result = taken ? -1 : 0;
    for (std::size_t i = 1; i < area->arrayOfPoints.size(); ++i) {
        const float s = score(i, taken);
        if (!taken && s < best) {
            best = s;
            result = static_cast<int>(i);
        }
    }
    return result;
}

void Interactable::InteractedWith() {
    if (inert_)
        return;
    const engine::Vec2 here = transform().position().xy();

    const Found around = lookAround(here, boundsArea * kOverlapShare);
    if (around == Found::Area)
        return;
    if (around == Found::Ground) {
        ChangeMySortingOrderAccordingToWorld();
        return;
    }
    if (!isCheckDownwards) {
        DetectNearestGround(false);
        return;
    }
    const Found below = lookDown(here);
    if (below == Found::Ground)
        DetectNearestGround(false);
    else if (below == Found::Nothing)
        ResetMe();
}

Interactable::Found Interactable::lookAround(engine::Vec2 here, float radius) {
    Found found = Found::Nothing;
    for (engine::Collider2D* c : world().physics().overlapCircleAll(here, radius)) {
        if (PlacingObjectData* area = areaCandidate(*c)) {
            if (tryArea(*c, *area, Flavour::Overlap))
                return Found::Area;
        } else if (c->gameObject().compareTag("Ground")) {
            found = Found::Ground;
        }
    }
    return found;
}

Interactable::Found Interactable::lookDown(engine::Vec2 here) {
    Found found = Found::Nothing;
    for (const engine::RaycastHit2D& hit : world().physics().raycastAll(here, kDown)) {
        if (PlacingObjectData* area = areaCandidate(*hit.collider)) {
            if (tryArea(*hit.collider, *area, Flavour::Ray))
                return Found::Area;
        } else if (hit.collider->gameObject().compareTag("Ground")) {
            found = Found::Ground;
        }
    }
    return found;
}

bool Interactable::tryArea(engine::Collider2D& c, PlacingObjectData& area, Flavour flavour) {
    for (std::size_t j = 0; j < arrayOfAreasToCollideWith.size(); ++j) {
        if (arrayOfAreasToCollideWith[j].id() != c.id())
            continue;
        world().log(flavour == Flavour::Overlap
                        ? "Object is dragged inside an area"
                        : "We raycasted and get an area with points or nor..");
        if (area.arrayOfPoints.empty()) {
            attachToArea(area, c, flavour);
            return true;
        }
        const int k = FindNearestAvailableChildPointInArea(static_cast<int>(j));
        if (k != -1) {
            landOnPoint(area, k, flavour);
            return true;
        }
    }
    return false;
}

void Interactable::landOnPoint(PlacingObjectData& area, int k, Flavour flavour) {
    engine::Transform& t = transform();
    engine::Transform& point = *area.arrayOfPoints[std::size_t(k)].get();
    engine::TweenManager& tweens = world().tweens();

    PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType,
                                area.myAudioSource.get());
    t.setParent(&point, true);
    t.setLocalScale(originalScale);
    t.setLocalRotation(originalRotation);
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");

    engine::Ref<PlacingObjectData> areaRef(area);
    engine::Ref<engine::Transform> pointRef(point);
    tweens.move(t, point.position(), kPointGlide).setOnComplete([areaRef, pointRef] {
        PlacingObjectData* a = areaRef.get();
        engine::Transform* p = pointRef.get();
        if (a && p)
            a->PlayObjectPlacedEvent(p);
    });

    if (area.isTouchedObjectReset) {
        engine::Ref<Interactable> self(this);
        tweens.scale(t, 0.0f, kPointGlide).setOnComplete([self] {
            if (Interactable* s = self.get())
                s->ResetMe();
        });
        if (flavour == Flavour::Overlap)
            return;
    }

    if (area.clipToPlay) {
        // The area's clip (a tub's sit, say) is for what can play it: a
        // character lowers into the water, a plain cup just rests there.
        playAnimatorState(gameObject(), area.clipToPlay->name);
    } else if (flavour == Flavour::Overlap && animationToTrigger && area.enabled()) {
        // The area plays the prop's animation with the prop in place, so the
        // prop snaps onto the point and the glide (and its event) is dropped.
        tweens.pauseAll(t);
        t.setLocalPosition({0, 0, 0});
        playAnimatorState(area.gameObject(), animationToTrigger->name);
        if (auto* areaProp = area.gameObject().getComponent<Interactable>())
            areaProp->isAllowToChangeAnimation = false;
    }
    lastInteractedWithObject = area.gameObject();
}

void Interactable::attachToArea(PlacingObjectData& area, engine::Collider2D& hit, Flavour flavour) {
    engine::Transform& t = transform();
    t.setParent(&area.transform(), true);
    t.setLocalScale(originalScale);
    if (flavour == Flavour::Overlap) {
        ChangeMySortingOrderAccordingToWorld();
    } else {
        const engine::Vec3 to{t.position().x, hit.transform().position().y, 0};
        engine::Ref<Interactable> self(this);
        world().tweens().move(t, to, kFall).setOnComplete([self] {
            if (Interactable* s = self.get())
                s->ChangeMySortingOrderAccordingToWorld();
        });
    }
    if (animationToTrigger)
        playOwnAnimation(animationToTrigger);
    lastInteractedWithObject = area.gameObject();
}

void Interactable::playOwnAnimation(const std::shared_ptr<const engine::AnimationClip>& clip) {
    if (!playAnimatorState(gameObject(), clip->name))
        world().log(world().pathOf(gameObject()) + ": no animator to play \"" + clip->name + "\"");
}

void Interactable::DetectNearestGround(bool onGround) {
    engine::Physics2D& physics = world().physics();
    const engine::Vec3 here = transform().position();
    if (onGround) {
        for (engine::Collider2D* c : physics.overlapCircleAll(here.xy(), kGroundSearch))
            if (isGround(*c)) {
                ChangeMySortingOrderAccordingToWorld();
                return;
            }
    }
    float best = kGroundReach;
    const engine::Transform* ground = nullptr;
    for (const engine::RaycastHit2D& hit : physics.raycastAll(here.xy(), kDown)) {
        if (!isGround(*hit.collider))
            continue;
        const float d = engine::distance(hit.collider->transform().position(), here);
        if (d < best) {
            best = d;
            ground = &hit.collider->transform();
        }
    }
    if (!ground) {
        // Nothing to stand on within reach: the start is the one place known
        // to be sound.
        world().log(world().pathOf(gameObject()) +
                    ": no ground within 100 units below; back to its start");
        ResetMe();
        return;
    }
    engine::Ref<Interactable> self(this);
    world().tweens().moveY(transform(), ground->position().y, kFall).setOnComplete([self] {
        if (Interactable* s = self.get())
            s->ChangeMySortingOrderAccordingToWorld();
    });
}

}  // namespace lantern
