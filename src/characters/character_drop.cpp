// A character's own drop resolution, ground settling, neighbour sorting and
// reset.
//
// Decisions of our own, beyond the plain flow (docs/characters.md):
//   - No ground within 100 units below: the character goes back as its reset
//     sends it (a shelf character to the nearest free standing point, a floor
//     character to where the drag began, dropped once more).
//   - A re-drop that fails too leaves the character where the drag began with
//     the sorting it had before it was picked up, not on "Drag_Layer".
//   - Without a shelf in the scene (rooms built in code; scene files refuse
//     it) a reset always goes back to where the drag began.
//   - Neighbour sorting sorts each character once per pass, however many of
//     its colliders the query meets.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "core/animation_calls.h"
#include "core/height_order.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "platform/anim/tween_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kAreaSearch = 0.15f;
constexpr float kGroundSearch = 0.1f;
constexpr float kNeighbourSearch = 0.4f;
constexpr float kNeighbourReach = 1.5f;
constexpr int kNeighbourBaseFactor = 42;
constexpr int kNeighbourStep = 10;
constexpr float kPointGlide = 0.25f;
constexpr float kFall = 0.5f;
constexpr float kGroundReach = 100;
constexpr float kShelfHeight = -3.5f;  // a drag that began this low began on the shelf
constexpr engine::Vec2 kDown{0, -1};

// The renderers depth sorting moves (sprite renderers and skinned sprite
// meshes, inactive ones included), by exact type: no other renderer derives
// from those two.
void collectSorted(const engine::GameObject& o, std::vector<engine::Renderer*>& out) {
    if (o.destroyed())
        return;
    for (const auto& c : o.components()) {
        const std::type_info& type = typeid(*c);
        if (!c->destroyed() &&
            (type == typeid(engine::SpriteRenderer) || type == typeid(engine::SkinnedSpriteMesh)))
            out.push_back(static_cast<engine::Renderer*>(c.get()));
    }
    for (const engine::Transform* child : o.transform().children())
        collectSorted(child->gameObject(), out);
}

int saturated(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void CharacterManager::InteractedWith() {
    if (isInert())
        return;
    isInCharacterBar = false;
    setHandsShown(true);
    setOwnAreaEnabled(true);
    if (!isAllowToChangeAnimation) {
        // An item's animation plays on this character: it only settles.
        DetectNearestGround(true);
        return;
    }

    const engine::Vec2 here = transform().position().xy();
    const Found around = lookAround(here, kAreaSearch);
    if (around == Found::Area)
        return;
    if (around == Found::Ground) {
        ChangeMySortingOrderAccordingToWorld();
        return;
    }
    const Found below = lookDown(here);
    if (below == Found::Ground)
        DetectNearestGround(false);
    else if (below == Found::Nothing)
        ResetMyCharacter();
}

bool CharacterManager::tryArea(engine::Collider2D& c, PlacingObjectData& area, Flavour flavour) {
    for (std::size_t j = 0; j < arrayOfAreasToCollideWith.size(); ++j) {
        if (arrayOfAreasToCollideWith[j].id() != c.id())
            continue;
        world().log(flavour == Flavour::Overlap
                        ? "Object is dragged inside an area"
                        : "We raycasted and get an area with points or nor..");
        if (area.arrayOfPoints.empty()) {
            engine::Transform& t = transform();
            t.setParent(&area.transform(), true);
            t.setLocalScale(originalScale);
            ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
            if (flavour == Flavour::Ray)
                world().tweens().move(t, {t.position().x, c.transform().position().y, 0}, kFall);
            lastInteractedWithObject = area.gameObject();
            return true;
        }
        const int k = FindNearestAvailableChildPointInArea(static_cast<int>(j));
        if (k != -1) {
            placeAtPoint(area, k);
            return true;
        }
    }
    return false;
}

void CharacterManager::placeAtPoint(PlacingObjectData& area, int k) {
    engine::Transform& t = transform();
    engine::Transform& point = *area.arrayOfPoints[std::size_t(k)].get();
    PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType,
                                area.myAudioSource.get());
    t.setParent(&point, true);
    t.setLocalScale(originalScale);
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
    world().tweens().move(t, point.position(), kPointGlide);
    if (area.clipToPlay && !playAnimatorState(gameObject(), area.clipToPlay->name))
        world().log(world().pathOf(gameObject()) + ": no animator to play \"" +
                    area.clipToPlay->name + "\"");
    lastInteractedWithObject = area.gameObject();
}

void CharacterManager::DetectNearestGround(bool onGround) {
    engine::Physics2D& physics = world().physics();
    const engine::Vec3 here = transform().position();
    if (onGround)
        for (engine::Collider2D* c : physics.overlapCircleAll(here.xy(), kGroundSearch))
            if (isGround(*c)) {
                ChangeMySortingOrderAccordingToWorld();
                return;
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
        world().log(world().pathOf(gameObject()) +
                    ": no ground within 100 units below; the character goes back");
        ResetMyCharacter();
        return;
    }
    engine::Ref<CharacterManager> self(this);
    world().tweens().moveY(transform(), ground->position().y, kFall).setOnComplete([self] {
        if (CharacterManager* s = self.get())
            s->ChangeMySortingOrderAccordingToWorld();
    });
}

void CharacterManager::ChangeMySortingOrderAccordingToWorld() {
    if (ItemMover* mover = ItemMover::instance.get())
        mover->ChangeMyScaleAccordingToWorld(transform());
    const engine::Vec3 here = transform().position();
    const std::int64_t base =
        std::int64_t{heightOrder(MainScript::maxHeightFromCenter, here.y)} * kNeighbourBaseFactor;
    const engine::LayerMask mask = engine::LayerMask{1}
                                   << engine::Layers::nameToLayer("InteractableObject");
    std::vector<const CharacterManager*> sorted;
    std::int64_t k = 0;
    for (engine::Collider2D* c :
         world().physics().overlapCircleAll(here.xy(), kNeighbourSearch, mask)) {
        auto* other = c->gameObject().getComponent<CharacterManager>();
        if (!other || other->isInCharacterBar ||
            engine::distance(other->transform().position(), here) > kNeighbourReach ||
            std::find(sorted.begin(), sorted.end(), other) != sorted.end())
            continue;
        other->placeInDepth(saturated(base + kNeighbourStep * k), "Default");
        sorted.push_back(other);
        ++k;
    }
}

void CharacterManager::placeInDepth(int lowest, const std::string& layer) {
    static std::vector<engine::Renderer*> renderers;
    renderers.clear();
    collectSorted(gameObject(), renderers);
    if (renderers.empty())
        return;
    int current = renderers.front()->sortingOrder;
    for (const engine::Renderer* r : renderers)
        current = std::min(current, r->sortingOrder);
    // Saturating: a character thrown far off the room still gets defined orders.
    const std::int64_t shift = std::int64_t{lowest} - current;
    for (engine::Renderer* r : renderers) {
        if (r->sortingLayerName != layer)
            r->sortingLayerName = layer;
        r->sortingOrder = saturated(r->sortingOrder + shift);
    }
}

void CharacterManager::ResetMyCharacter() {
    world().log("Resetting the Character Position.");
    engine::Transform& t = transform();
    t.setRotation(originalRotation);
    CharacterBarController* shelf = CharacterBarController::instance.get();
    engine::Transform* point = nullptr;
    if (shelf && ItemMover::previousPosition.y <= kShelfHeight) {
        const int i = shelf->FindTheNearestChild_WithoutParent(t);
        if (i >= 0 && std::size_t(i) < shelf->arrayOfStandingPoints.size())
            point = shelf->arrayOfStandingPoints[std::size_t(i)].get();
    }
    if (point) {
        t.setParent(point, true);
        t.setLocalPosition({0, 0, 0});
        ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Character_Layer");
    } else {
        if (!shelf)
            world().log(world().pathOf(gameObject()) +
                        ": no character shelf in the scene; back to where the drag began");
        t.setParent(nullptr, true);
        t.setPosition(ItemMover::previousPosition);
        if (!stopRecursion) {
            stopRecursion = true;
            InteractedWith();
            stopRecursion = false;
        } else {
            restoreSortingBeforePickup();
        }
    }
    if (shelf) {
        const float f = shelf->CharacterScalingUpFactor;
        t.setLocalScale({f, f, 1});
    } else {
        t.setLocalScale(originalScale);
    }
}

}  // namespace lantern
