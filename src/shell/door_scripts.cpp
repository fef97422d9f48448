/*
 * Runs a door that toggles on taps and leads to another room through its next button. Touches
 * arrive from the dispatcher while the component is enabled, and whether the door is open is held
 * by nothing but which of its two pictures is active. Leaving asks RoomExit first, then saves,
 * closes the curtain and starts a routine that waits before it requests the load. If the room is
 * still there after the time allowed, the same routine reports it and opens the curtain again.
 */
#include "shell/door_scripts.h"

#include "core/main_script.h"
#include "core/sound_manager.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "shell/room_exit.h"
#include "shell/scene_checks.h"
#include "shell/splash_controller.h"

namespace lantern {
namespace {

// A missing door, or one without a renderer, counts as not hit, so a tap there does nothing.
bool drawnAt(const engine::Ref<engine::GameObject>& door, engine::Vec3 p) {
    engine::GameObject* o = door.get();
    auto* look = o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
    return look && look->bounds().contains2D(p);
}

void requireDrawnDoor(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& door,
                      const char* field) {
    if (!door)
        check.field(field, "is empty");
    else if (!door->getComponent<engine::SpriteRenderer>())
        check.field(field, "has no SpriteRenderer to be tapped");
}

}  // namespace

void DoorScripts::checkSetup(engine::SetupCheck& check) const {
    requireDrawnDoor(check, openDoor, "openDoor");
    requireDrawnDoor(check, closeDoor, "closeDoor");
    if (!nextButton)
        check.field("nextButton", "is empty");
    if (nextSceneName.empty())
        check.field("nextSceneName", "is empty");
    const engine::World& w = world();
    requireInScene<MainScript>(check, w, "MainScript", "doors open on its touches");
    requireInScene<SoundManager>(check, w, "SoundManager", "doors play their sounds through it");
    requireInScene<StateSaverAndLoader>(check, w, "StateSaverAndLoader",
                                        "doors save the room before they lead out");
    requireInScene<SplashController>(check, w, "SplashController",
                                     "doors close the curtain before they lead out");
}

void DoorScripts::onEnable() {
    // The handler captures a bare `this`, so the subscription made under this owner must be
    // removed in onDisable before the door goes away.
    MainScript::OnMouseDown.subscribe([this](engine::Vec3 at) { OnTouchBegin(at); }, this);
}

void DoorScripts::onDisable() {
    MainScript::OnMouseDown.unsubscribeOwner(this);
}

void DoorScripts::start() {
    if (engine::Button* next = nextButton.get()) {
        // The listener is not removed again in this class, so it holds a handle and checks it at
        // the press.
        engine::Ref<DoorScripts> self(this);
        next->addListener([self] {
            if (DoorScripts* door = self.get(); door && !door->destroyed())
                door->GoToNextScene();
        });
    }
    // Sets the starting state through the ordinary close, which also plays the closing sound when
    // the room opens.
    lockTheDoor();
}

void DoorScripts::OnTouchBegin(engine::Vec3 mousePosition) {
    engine::Vec3 p = world().render().screenToWorld({mousePosition.x, mousePosition.y});
    p.z = 0;
    engine::GameObject* closed = closeDoor.get();
    // One tap does one thing: the closed picture's state is read before it changes, so the tap
    // that opens the door cannot also close it.
    if (closed && closed->activeSelf()) {
        if (drawnAt(closeDoor, p))
            openTheDoor();
    } else if (drawnAt(openDoor, p)) {
        lockTheDoor();
    }
}

void DoorScripts::openTheDoor() {
    SoundManager::playEffect(world(), openingSound);
    showOpen(true);
}

void DoorScripts::lockTheDoor() {
    SoundManager::playEffect(world(), closingSound);
    showOpen(false);
}

void DoorScripts::showOpen(bool open) {
    setShown(closeDoor, !open);
    setShown(openDoor, open);
    if (engine::Button* next = nextButton.get())
        next->gameObject().setActive(open);
}

void DoorScripts::GoToNextScene() {
    // Once per door; and the back key may already be leaving this room.
    if (!RoomExit::startLeaving(*this, stop))
        return;
    if (SoundManager* sounds = SoundManager::instance.get())
        sounds->PlayEffect(sounds->buttonClick);
    RoomExit::saveRoom(world());
    if (SplashController* curtain = SplashController::instance.get())
        curtain->CloseSplash();
    else
        world().log("no SplashController in the scene; the curtain stays open");
    startRoutine(leave());
}

engine::Routine DoorScripts::leave() {
    co_await engine::wait(kLeaveSeconds);
    world().scenes().loadSceneAsync(nextSceneName);
    // Counted from the load request, so the two seconds of waiting do not use up the time allowed
    // for it.
    const std::uint64_t asked = world().time().frameCount();
    while (!RoomExit::hadTimeToLand(world(), asked))
        co_await engine::nextFrame();
    // Still here: the room behind the door could not be loaded.
    RoomExit::stayed(*this, stop, nextSceneName);
    if (SplashController* curtain = SplashController::instance.get())
        curtain->OpenSplash();
}

}  // namespace lantern
