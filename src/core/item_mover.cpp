/*
 * Carries one prop at a time through three touch events. A touch begin looks for props in a small
 * circle and passes the winner to pickUp, which detaches it, stores it in the class-wide
 * `selectedItem` and records its offset from the finger. Move events then place whatever
 * `selectedItem` refers to, and the end event starts the routine x(), which clears the selection
 * and runs the prop's drop methods. `stop` stays set from the pickup until that routine finishes,
 * so a new touch in between picks nothing up.
 */
#include "core/item_mover.h"

#include <algorithm>

#include "core/animation_calls.h"
#include "core/interactable.h"
#include "core/main_script.h"
#include "core/pan_lock.h"
#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kPickRadius = 0.1f;
constexpr int kNoOrder = -100;  // a prop must sort above this to be picked
constexpr double kReleaseDelay = 0.05;

// pickUp switches the areas carried by the prop off, and x() switches them on again only after the
// drop methods have run, so the drop is resolved while they are still off. Areas without a
// collider are skipped.
void setCarriedAreas(engine::GameObject& prop, bool enabled) {
    for (PlacingObjectData* area : prop.getComponentsInChildren<PlacingObjectData>(true))
        if (engine::Collider2D* c = area->myCollider2D.get())
            c->setEnabled(enabled);
}

}  // namespace

void ItemMover::resetClassWideState() {
    instance = {};
    selectedItem = {};
    previousPosition = {};
}

void ItemMover::awake() {
    instance = this;
}

void ItemMover::start() {
    myCamera = world().render().mainCamera();
    // Copied once: a room height that changes after this point does not move the drag limits.
    screenMaxHeight = MainScript::maxHeightFromCenter;
    // Once, here: a mask of nothing would otherwise fail silently at every touch.
    if (interactableLayer == 0)
        world().log("ItemMover on \"" + world().pathOf(gameObject()) +
                    "\": interactableLayer names no layer, so no prop can be picked up "
                    "(props live on [\"InteractableObject\"])");
}

void ItemMover::onEnable() {
    MainScript::OnMouseDown.subscribe([this](engine::Vec3 p) { OnTouchBegin(p); }, this);
    MainScript::OnMouseMoved.subscribe([this] { OnTouchMoved(); }, this);
    MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); }, this);
}

void ItemMover::onDisable() {
    MainScript::OnMouseDown.unsubscribeOwner(this);
    MainScript::OnMouseMoved.unsubscribeOwner(this);
    MainScript::OnMouseEnded.unsubscribeOwner(this);
}

void ItemMover::onDestroy() {
    // A scene that goes away mid-drag must not leave the next one's camera
    // locked: the lock is class-wide and only the release would clear it.
    if (stop)
        PanLock::stop = false;
}

engine::Vec3 ItemMover::screenToWorld(engine::Vec2 screen) const {
    return world().render().screenToWorld(screen);
}

// Blends linearly from minScaling at height 0 to maxScaling at BottomYLimit. With the defaults
// (-2, 0.4, 1), y = -1 gives t = 0.5 and a scale of 0.7; y = -3 is capped at 1, and y = 1 stays at
// 0.4.
void ItemMover::ChangeMyScaleAccordingToWorld(engine::Transform& objectToScale) {
    if (!isScalingEffectUse)
        return;
    const float y = objectToScale.position().y;
    // A zero limit would divide to infinity (NaN at y = 0): it means full
    // scale at height 0 and below, the smallest above.
    float t = BottomYLimit != 0 ? y / BottomYLimit : (y <= 0 ? 1.0f : 0.0f);
    // Written as a negation so that NaN, which fails every comparison, also ends up as 0.
    if (!(t >= 0))
        t = 0;
    if (t > 1)
        t = 1;
    const float k = minScaling + (maxScaling - minScaling) * t;
    objectToScale.setLocalScale({k, k, k});
}

void ItemMover::OnTouchBegin(engine::Vec3 mosPos) {
    const engine::Vec3 p = screenToWorld({mosPos.x, mosPos.y});
    if (stop)
        return;
    Interactable* chosen = nullptr;
    int best = kNoOrder;
    for (engine::Collider2D* c :
         world().physics().overlapCircleAll({p.x, p.y}, kPickRadius, interactableLayer)) {
        auto* prop = c->gameObject().getComponent<Interactable>();
        if (!prop || !prop->isAllowToDrag || prop->isInert())
            continue;
        const int order = prop->GetHighestSortingOrder();
        // Strictly greater, so among props of equal order the first one found wins.
        if (order > best) {
            best = order;
            chosen = prop;
        }
    }
    if (chosen)
        pickUp(*chosen);
}

void ItemMover::pickUp(Interactable& prop) {
    engine::GameObject& object = prop.gameObject();
    engine::Transform& t = object.transform();

    if (prop.tappingSound) {
        SoundManager* sounds = SoundManager::instance.get();
        if (engine::AudioSource* fx = sounds ? sounds->effectSource.get() : nullptr)
            fx->playOneShot(prop.tappingSound);
    }
    PanLock::stop = true;
    stop = true;

    selectedItem = object;
    t.setParent(nullptr, true);
    t.setLocalRotation(prop.originalRotation);
    // Taken after the detach and before any move event, so it is where the prop stood when the
    // drag began.
    previousPosition = t.position();

    prop.StartAction();
    prop.takeHeldLook();

    for (auto* r : object.getComponentsInChildren<engine::SpriteRenderer>(false))
        r->sortingLayerName = "Drag_Layer";
    for (auto* r : object.getComponentsInChildren<engine::SkinnedSpriteMesh>(false))
        r->sortingLayerName = "Drag_Layer";

    // Keeps the grabbed spot under the finger: a prop at x = 1.2 touched at x = 1.0 gets an offset
    // of 0.2, which each move adds back, so it does not jump to the finger.
    offset = t.position() - screenToWorld(world().input().pointerPosition());
    setCarriedAreas(object, false);

    if (prop.isAllowToChangeAnimation && hasAnimator(object))
        playFirstAnimatorClip(object);
    prop.StopLoopSound();

    // The object this prop last interacted with goes back to its first clip and may animate again.
    // The reference is then cleared, so a later pickup does not repeat this.
    engine::GameObject* last = prop.lastInteractedWithObject.get();
    if (last && hasAnimator(*last)) {
        playFirstAnimatorClip(*last);
        if (auto* lastProp = last->getComponent<Interactable>())
            lastProp->isAllowToChangeAnimation = true;
        if (auto* lastArea = last->getComponent<PlacingObjectData>())
            lastArea->StopLoopSound();
        prop.lastInteractedWithObject = {};
    }
}

void ItemMover::OnTouchMoved() {
    engine::GameObject* held = selectedItem.get();
    if (!held)
        return;
    engine::Vec3 w = screenToWorld(world().input().pointerPosition()) + offset;
    engine::Camera* cam = myCamera.get();
    const float camY = cam ? cam->transform().position().y : 0;
    // Limits the prop's own height, offset included, to a band around the camera: with the camera
    // at y = 1 and a half height of 5, y stays within -4 to 6. The scale below is then taken from
    // the limited height.
    w.y = std::max(w.y, camY - screenMaxHeight);
    w.y = std::min(w.y, camY + screenMaxHeight);
    held->transform().setPosition(w);
    ChangeMyScaleAccordingToWorld(held->transform());
}

void ItemMover::OnTouchEnded() {
    startRoutine(x());
}

engine::Routine ItemMover::x() {
    co_await engine::wait(kReleaseDelay);
    if (engine::GameObject* held = selectedItem.get()) {
        // Cleared before the drop methods run, so move events no longer carry the prop; `held`
        // still points to it for the steps below.
        selectedItem = {};
        if (auto* prop = held->getComponent<Interactable>()) {
            prop->EndAction();
            prop->InteractedWith();
        }
        setCarriedAreas(*held, true);
    }
    // Reached even when nothing is held any more, so a prop that vanished mid-drag does not leave
    // touches blocked.
    PanLock::stop = false;
    stop = false;
}

}  // namespace lantern
