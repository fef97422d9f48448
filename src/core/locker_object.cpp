/*
 * Drives a locker along two paths, opening and closing, started by taps or by outside calls.
 * Closing locks the contents at once, while opening frees them only at its end: on the turn's
 * completion in angle mode, or from a delayed call in image mode. Each path first cancels an
 * unlock still pending, and a new turn replaces the running one, so the latest request decides.
 * The class-wide `stop` makes taps on angle lockers wait for a turn that a tap began, and an
 * accepted touch holds the pan lock until the touch ends.
 */
#include "core/locker_object.h"

#include <string>

#include "core/interactable.h"
#include "core/main_script.h"
#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "platform/anim/tween_manager.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr float kTurnSeconds = 1;
constexpr double kUnlockAfterSwap = 0.1;
// A tap region that holds no point at all (its minimum lies above its maximum).
constexpr engine::Bounds kNowhere{{}, {-1, -1, 0}};

// Children that are not props, such as plain decoration, are passed over.
void setDrag(engine::Transform& holder, bool allowed) {
    if (auto* prop = holder.gameObject().getComponent<Interactable>())
        prop->isAllowToDrag = allowed;
}

}  // namespace

// --- set-up -----------------------------------------------------------------

void LockerObject::checkSetup(engine::SetupCheck& check) const {
    for (std::size_t i = 0; i < arrayOfAreaUnderConsidration.size(); ++i) {
        const engine::Collider2D* c = arrayOfAreaUnderConsidration[i].get();
        const std::string item = "item " + std::to_string(i);
        if (!c)
            check.field("arrayOfAreaUnderConsidration", item + " is empty");
        else if (!c->gameObject().getComponent<PlacingObjectData>())
            check.field("arrayOfAreaUnderConsidration",
                        item + " (\"" + c->gameObject().name() + "\") is not a placement area");
    }
    if (isAngleBased) {
        if (!gameObject().getComponent<engine::BoxCollider2D>())
            check.problem(
                "needs a BoxCollider2D on its own object: the tap region of a "
                "turning locker");
        // The pictures are used in image mode only, so a turning locker may leave them empty.
        return;
    }
    auto needImage = [&](const char* field, const engine::Ref<engine::GameObject>& image) {
        const engine::GameObject* o = image.get();
        if (!o)
            check.field(field, "is empty");
        else if (isColliderBased && !o->getComponent<engine::Collider2D>())
            check.field(field, "has no 2D collider (isColliderBased)");
        else if (!isColliderBased && !o->getComponent<engine::SpriteRenderer>())
            check.field(field, "has no SpriteRenderer");
    };
    needImage("OpenStateImage", OpenStateImage);
    needImage("CloseStateImage", CloseStateImage);
}

void LockerObject::onEnable() {
    // A locker driven from outside never hears touches, so only calls to its public operations
    // move it.
    if (!isWorkingIndependently)
        return;
    MainScript::OnMouseDown.subscribe([this](engine::Vec3 p) { OnTouchBegin(p); }, this);
    MainScript::OnMouseEnded.subscribe([this] { OnTouchEnded(); }, this);
}

void LockerObject::onDisable() {
    MainScript::OnMouseDown.unsubscribeOwner(this);
    MainScript::OnMouseEnded.unsubscribeOwner(this);
}

void LockerObject::start() {
    // The angle the object has at start counts as closed, and each later closing turn goes back to
    // it. It must be read before CloseTheLocker below starts the first turn.
    defaultRotationY = transform().eulerAngles().y;
    LockObjects();
    if (!isAngleBased) {
        // Both regions are measured before CloseTheLocker switches the open picture off. They are
        // stored as fixed boxes, so a picture that moves later does not take its tap region along.
        openStateBound = tapRegionOf(OpenStateImage.get());
        closeStateBound = tapRegionOf(CloseStateImage.get());
    }
    // The member starts out as open; without this the first tap would close a locker that is
    // already closed.
    currentState = lockerState::close;
    // Also plays the closing sound once as the room starts, as every locker does.
    CloseTheLocker();
}

void LockerObject::onDestroy() {
    // The turn's end would have freed the other lockers and the touch's end the
    // camera; a room that goes away first must not leave either stuck.
    if (turning_)
        stop = false;
    panLock_.release();
}

engine::Bounds LockerObject::tapRegionOf(const engine::GameObject* image) const {
    // An empty picture gets a region that no tap can hit, so the touch code needs no null check of
    // its own.
    if (!image)
        return kNowhere;
    if (isColliderBased) {
        if (auto* c = image->getComponent<engine::Collider2D>())
            return c->bounds();
    } else if (auto* r = image->getComponent<engine::SpriteRenderer>()) {
        return r->bounds();
    }
    world().log(world().pathOf(gameObject()) + ": LockerObject picture \"" +
                world().pathOf(*image) + "\" has no " +
                (isColliderBased ? "2D collider" : "SpriteRenderer") + "; it cannot be tapped");
    return kNowhere;
}

// --- state ------------------------------------------------------------------

void LockerObject::CurrentState(lockerState value) {
    currentState = value;
    if (value == lockerState::close)
        CloseTheLocker();
    else
        OpenTheLocker();
}

void LockerObject::setCurrentState(int value) {
    // Checked before the cast, because CurrentState treats whatever is not close as open: a 2
    // would otherwise open the locker.
    if (value != 0 && value != 1) {
        world().log(world().pathOf(gameObject()) + ": LockerObject state " + std::to_string(value) +
                    " is neither 0 (open) nor 1 (close); ignored");
        return;
    }
    CurrentState(static_cast<lockerState>(value));
}

void LockerObject::OpenTheLocker() {
    SoundManager::playEffect(world(), openingSound);
    cancelPendingUnlock();
    if (isAngleBased) {
        turnTo(rotationAngleY, true);
        return;
    }
    if (auto* closed = CloseStateImage.get())
        closed->setActive(false);
    if (auto* opened = OpenStateImage.get())
        opened->setActive(true);
    pendingUnlock_ = invokeAfter(kUnlockAfterSwap, [this] {
        // Forget the id first, so that a later cancel does not try to stop a call that has already
        // run.
        pendingUnlock_ = 0;
        UnlockObjects();
    });
}

void LockerObject::CloseTheLocker() {
    SoundManager::playEffect(world(), closingSound);
    // An unlock still on its way from an earlier opening would free the
    // contents of a locker that is closed by then.
    cancelPendingUnlock();
    // Locked before the door moves, so nothing can be taken out or put in during the closing turn.
    LockObjects();
    if (isAngleBased) {
        turnTo(defaultRotationY, false);
        return;
    }
    if (auto* opened = OpenStateImage.get())
        opened->setActive(false);
    if (auto* closed = CloseStateImage.get())
        closed->setActive(true);
}

void LockerObject::cancelPendingUnlock() {
    if (pendingUnlock_ != 0)
        stopRoutine(pendingUnlock_);
    pendingUnlock_ = 0;
}

void LockerObject::turnTo(float angleY, bool unlockWhenDone) {
    engine::Transform& t = transform();
    // A turn started while another runs replaces it, so an opening turn that
    // is cut short never unlocks a locker that is closing by then.
    turn_.kill();
    const engine::Vec3 now = t.eulerAngles();
    // The completion goes through this reference because the locker may be destroyed before the
    // turn ends. In that case it returns early, and onDestroy has already cleared `stop`.
    engine::Ref<LockerObject> self(this);
    turning_ = true;
    // Only the Y angle changes; X and Z keep the values they have now.
    turn_ = world()
                .tweens()
                .localRotate(t, {now.x, angleY, now.z}, kTurnSeconds)
                .setOnComplete([self, unlockWhenDone] {
                    LockerObject* locker = self.get();
                    if (!locker)
                        return;
                    locker->turning_ = false;
                    if (unlockWhenDone)
                        locker->UnlockObjects();
                    stop = false;
                });
}

// --- contents -----------------------------------------------------------------

void LockerObject::LockObjects() {
    setContentsAvailable(false);
}

void LockerObject::UnlockObjects() {
    setContentsAvailable(true);
}

// Works in two passes: first the drag permission of the props resting in each area, then the area
// colliders and, if configured, the visibility of their objects. An empty reference is skipped in
// both.
void LockerObject::setContentsAvailable(bool available) {
    for (const auto& ref : arrayOfAreaUnderConsidration) {
        engine::Collider2D* c = ref.get();
        PlacingObjectData* area = c ? c->gameObject().getComponent<PlacingObjectData>() : nullptr;
        if (!area)
            continue;
        engine::Transform& at = area->transform();
        // An auto-collecting area's points are its children even while it
        // is switched off and its list is not collected yet.
        const bool hasPoints = !area->arrayOfPoints.empty() || area->isAutoGet;
        if (hasPoints) {
            // Props rest one level below the points. A fixed list of 3 points on an area with 5
            // children covers the first 3 children only, as points come first; an auto-collecting
            // area counts all 5. The smaller number also keeps child(i) in range when the list is
            // longer than the children.
            const int n = area->isAutoGet ? at.childCount()
                                          : std::min(at.childCount(),
                                                     static_cast<int>(area->arrayOfPoints.size()));
            for (int i = 0; i < n; ++i)
                for (engine::Transform* resting : at.child(i)->children())
                    setDrag(*resting, available);
        } else {
            // Without points the props lie directly under the area.
            for (engine::Transform* resting : at.children())
                setDrag(*resting, available);
        }
    }
    // This pass needs only the collider, so it also switches objects that carry no
    // PlacingObjectData.
    for (const auto& ref : arrayOfAreaUnderConsidration) {
        engine::Collider2D* c = ref.get();
        if (!c)
            continue;
        c->setEnabled(available);
        if (isToHideAlsoWhenClosed)
            c->gameObject().setActive(available);
    }
}

// --- touches ----------------------------------------------------------------

void LockerObject::OnTouchBegin(engine::Vec3 screenPoint) {
    const engine::Vec3 w = world().render().screenToWorld({screenPoint.x, screenPoint.y});
    if (isAngleBased) {
        auto* region = gameObject().getComponent<engine::BoxCollider2D>();
        if (!region || !region->boundsContain(w))
            return;
        // Taken before the check of `stop`, so a touch on a locker that has to wait still keeps
        // the camera from panning.
        panLock_.take();
        if (stop)
            return;
        stop = true;
        // The state is flipped here because the open and close operations leave it alone.
        if (currentState != lockerState::close) {
            currentState = lockerState::close;
            CloseTheLocker();
        } else {
            currentState = lockerState::open;
            OpenTheLocker();
        }
        return;
    }
    // Only the region of the picture now showing is tested. Image mode does not wait for `stop`: a
    // tap that opens, followed by another 0.05 s later, closes again at once, and the unlock due
    // at 0.1 s is cancelled.
    if (currentState == lockerState::open) {
        if (!openStateBound.contains2D(w))
            return;
        panLock_.take();
        currentState = lockerState::close;
        CloseTheLocker();
    } else {
        if (!closeStateBound.contains2D(w))
            return;
        panLock_.take();
        currentState = lockerState::open;
        OpenTheLocker();
    }
}

void LockerObject::OnTouchEnded() {
    panLock_.release();
}

}  // namespace lantern
