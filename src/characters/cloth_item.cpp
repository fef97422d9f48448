/*
 * Carries out the steps from which a garment's drop is put together: showing a look, swapping
 * outfits, hanging in an area and sliding to ground. currentIndexHolding ties them together, since
 * it picks the sprite from both look lists and is what dress() exchanges with the character.
 * tryArea() leads the placing: it finds a listed entry, then either attaches the item to the area
 * or hangs it at a free point and starts the area's effects. Movement runs in tweens that outlive
 * the call, so their callbacks hold Ref handles and check them before use.
 */
#include "characters/cloth_item.h"

#include "characters/character_manager.h"
#include "characters/saved_outfit.h"
#include "core/animation_calls.h"
#include "platform/anim/tween_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/fitted_box_collider.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kGlide = 0.25f;
constexpr float kFall = 0.5f;
constexpr float kRegrow = 1;
}  // namespace

void noteOutfitChanged(engine::GameObject& object) {
    if (auto* saved = object.getComponent<SavedOutfit>())
        saved->refresh();
}

void ClothItem::start() {
    Interactable::start();
    mySpriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
}

void ClothItem::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::BoxCollider2D>())
        check.problem("needs a BoxCollider2D on its own object (it is refitted to the look)");
    if (!gameObject().getComponent<engine::SpriteRenderer>())
        check.problem("needs a SpriteRenderer on its own object");
    if (arrayOfFoldedTextures.empty())
        check.field("arrayOfFoldedTextures", "is empty");
    for (std::size_t i = 0; i < arrayOfFoldedTextures.size(); ++i)
        if (!arrayOfFoldedTextures[i])
            check.field("arrayOfFoldedTextures", "item " + std::to_string(i) + " is empty");
    // With no folded looks outfitCount() is 0 and no index is valid, so an empty list is reported
    // here as well as above.
    if (currentIndexHolding < 0 || currentIndexHolding >= outfitCount())
        check.field("currentIndexHolding", "is " + std::to_string(currentIndexHolding) +
                                               ", not an index of arrayOfFoldedTextures");
    if (targetObjectTag.empty())
        check.field("targetObjectTag", "is empty");
}

// --- looks ---------------------------------------------------------------------

void ClothItem::show(const std::vector<std::shared_ptr<const engine::Sprite>>& looks) {
    engine::SpriteRenderer* r = mySpriteRenderer.get();
    // mySpriteRenderer is unset until start() has run; looking it up here lets a look be shown
    // before that.
    if (!r)
        r = gameObject().getComponent<engine::SpriteRenderer>();
    // The index may come from a character through dress() and need not have a look here. The
    // sprite then stays as it was and the gap is logged.
    if (!r || currentIndexHolding < 0 || std::size_t(currentIndexHolding) >= looks.size() ||
        !looks[std::size_t(currentIndexHolding)]) {
        world().log(world().pathOf(gameObject()) + ": has no look for outfit " +
                    std::to_string(currentIndexHolding));
        return;
    }
    r->setSprite(looks[std::size_t(currentIndexHolding)]);
}

void ClothItem::showFolded() {
    show(arrayOfFoldedTextures);
}

void ClothItem::showUnfolded() {
    show(unfoldedLooks());
}

bool ClothItem::showsUnfolded() const {
    const auto* r = gameObject().getComponent<engine::SpriteRenderer>();
    const auto& looks = unfoldedLooks();
    // Compares sprite identity at the current index, so ask before changing currentIndexHolding;
    // afterwards the old sprite no longer matches its entry.
    return r && r->sprite && currentIndexHolding >= 0 &&
           std::size_t(currentIndexHolding) < looks.size() &&
           looks[std::size_t(currentIndexHolding)] == r->sprite;
}

void ClothItem::refitCollider() {
    bool trigger = false;
    if (auto* old = gameObject().getComponent<engine::BoxCollider2D>()) {
        // Read before the old box is destroyed, so the new one keeps its trigger setting; without
        // an old box it is false.
        trigger = old->isTrigger;
        world().destroy(*old);
    }
    engine::addBoxColliderFittedToSprite(gameObject()).isTrigger = trigger;
}

void ClothItem::takeHeldLook() {
    // Cleared first, so that without a renderer restoreSortingBeforePickup() does nothing instead
    // of using the layer of an earlier pick-up.
    heldFromKnown_ = false;
    if (const auto* r = gameObject().getComponentInChildren<engine::SpriteRenderer>(false)) {
        heldFromKnown_ = true;
        heldFromLayer_ = r->sortingLayerName;
    }
    heldFromOrder_ = GetLowesetSortingOrder();
}

void ClothItem::restoreSortingBeforePickup() {
    if (heldFromKnown_)
        ChangeMySortingOrderAccordingToPlace(heldFromOrder_, heldFromLayer_);
}

// --- placing ---------------------------------------------------------------------

int ClothItem::listedEntry(const engine::Collider2D& c, std::size_t from) const {
    for (std::size_t j = from; j < arrayOfAreasToCollideWith.size(); ++j)
        if (arrayOfAreasToCollideWith[j].id() == c.id())
            return static_cast<int>(j);
    return -1;
}

bool ClothItem::dress(CharacterManager& character) {
    // Checked before anything is changed, so a refused swap leaves both sides as they were.
    if (currentIndexHolding < 0 ||
        std::size_t(currentIndexHolding) >= character.arrayOfDress.size()) {
        world().log(world().pathOf(character.gameObject()) + " has no outfit " +
                    std::to_string(currentIndexHolding) + " for " + world().pathOf(gameObject()));
        return false;
    }
    // With the item at 2 and the character wearing 0, the character ends at 2 and the item at 0.
    // The item's sprite is not touched here.
    const int former = character.currentDressNumber;
    character.currentDressNumber = currentIndexHolding;
    currentIndexHolding = former;
    character.ChangeMyDressTo(character.currentDressNumber);
    // Both calls come after the swap because refresh() reads the indexes as they are now.
    noteOutfitChanged(character.gameObject());
    noteOutfitChanged(gameObject());
    return true;
}

bool ClothItem::tryArea(engine::Collider2D& c, PlacingObjectData& area, bool ray, Hanging how) {
    // A collider may be listed more than once. When one entry has no free point, the search
    // resumes at j + 1, so it cannot find the same entry again.
    for (int j = listedEntry(c, 0); j >= 0; j = listedEntry(c, std::size_t(j) + 1)) {
        world().log(ray ? "We raycasted and get an area with points or nor.."
                        : "Object is dragged inside an area");
        if (area.arrayOfPoints.empty()) {
            attachToArea(area);
            if (ray) {
                engine::Transform& t = transform();
                // Keeps x and takes the height of the collider's transform, not of the hit: an
                // item at (3, 5) over a collider placed at y 1 slides to (3, 1, 0).
                world().tweens().move(t, {t.position().x, c.transform().position().y, 0}, kFall);
            }
            return true;
        }
        const int k = FindNearestAvailableChildPointInArea(j);
        if (k == -1)
            continue;
        if (ray)
            world().log(area.gameObject().name());
        else
            PlayARandomPlaceOrItemSound(area.arrayOfObjectPlacedSounds, area.isLoopType,
                                        area.myAudioSource.get());
        hangAtPoint(area, k, how.tellArea);
        if (how.unfold)
            showUnfolded();
        // By overlap the clip plays on the root above the item and the area may send the item
        // back. By ray it plays on the item's own object, and isTouchedObjectReset is not looked
        // at.
        if (!ray)
            consumeAndAnimate(area);
        else if (area.clipToPlay)
            playAnimatorState(gameObject(), area.clipToPlay->name);
        return true;
    }
    return false;
}

void ClothItem::hangAtPoint(PlacingObjectData& area, int k, bool tellArea) {
    engine::Transform& t = transform();
    engine::Transform& point = *area.arrayOfPoints[std::size_t(k)].get();
    t.setParent(&point, true);
    t.setLocalScale(originalScale);
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
    auto glide = world().tweens().move(t, point.position(), kGlide);
    if (!tellArea)
        return;
    // The area or the point may be gone when the glide ends, so the callback holds handles and
    // raises the event only if both still exist.
    engine::Ref<PlacingObjectData> areaRef(area);
    engine::Ref<engine::Transform> pointRef(point);
    glide.setOnComplete([areaRef, pointRef] {
        PlacingObjectData* a = areaRef.get();
        engine::Transform* p = pointRef.get();
        if (a && p)
            a->PlayObjectPlacedEvent(p);
    });
}

void ClothItem::consumeAndAnimate(PlacingObjectData& area) {
    engine::Transform& t = transform();
    if (area.isTouchedObjectReset) {
        engine::Ref<ClothItem> self(this);
        // Shrinks for as long as the glide to the point lasts, then leaves the point, jumps to
        // originalPosition at scale 0 and grows back there.
        world().tweens().scale(t, 0.0f, kGlide).setOnComplete([self] {
            ClothItem* s = self.get();
            if (!s)
                return;
            engine::Transform& st = s->transform();
            st.setParent(nullptr, true);
            st.setPosition(s->originalPosition);
            s->world().tweens().scale(st, s->originalScale, kRegrow);
        });
    }
    if (area.clipToPlay) {
        // The animator on the root of the hierarchy the item now hangs in.
        engine::Transform* top = &t;
        while (top->parent())
            top = top->parent();
        playAnimatorState(top->gameObject(), area.clipToPlay->name);
    }
}

void ClothItem::attachToArea(PlacingObjectData& area) {
    engine::Transform& t = transform();
    t.setParent(&area.transform(), true);
    t.setLocalScale(originalScale);
    ChangeMySortingOrderAccordingToPlace(area.getSortingOrderToPlace(), "Default");
}

engine::Transform* ClothItem::nearestGroundObject() {
    const engine::Vec3 here = transform().position();
    engine::Transform* best = nullptr;
    float bestDistance = 0;
    // Measures between transform positions, not to the nearest edge: from (4, 3), ground placed at
    // (0, 0) is 5 away however wide it is. On a tie the first one found stays.
    for (engine::GameObject* g : world().findAllWithTag("Ground")) {
        const float d = engine::distance(g->transform().position(), here);
        if (!best || d < bestDistance) {
            best = &g->transform();
            bestDistance = d;
        }
    }
    if (!best) {
        world().log(world().pathOf(gameObject()) + ": no ground in the scene; back to its start");
        // The reset is already done when nullptr is returned, so callers just return.
        ResetMe();
    }
    return best;
}

void ClothItem::slideToGround(const engine::Transform& ground) {
    engine::Ref<ClothItem> self(this);
    // Only y moves, and the sorting by world is left until the item has arrived.
    world().tweens().moveY(transform(), ground.position().y, kFall).setOnComplete([self] {
        if (ClothItem* s = self.get())
            s->ChangeMySortingOrderAccordingToWorld();
    });
}

}  // namespace lantern
