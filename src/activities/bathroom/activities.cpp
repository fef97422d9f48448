/*
 * Turns pointer presses into the room's two activity panels and keeps the room's switches in step
 * with them. update looks at each press once and opens a panel through openTapRepair or
 * openBedroomPanel, which switch off dragging, panning and the tapObject colliders and send the
 * camera over with moveCameraTo. The two home button methods switch those three back on.
 * checkSetup reports missing scene parts, yet buttons, hints and the camera are still tested for
 * null at run time.
 */
#include "activities/bathroom/activities.h"

#include "activities/bathroom/bathroom_activities_drag.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"

namespace lantern {

using activity::setShown;
using activity::tappedInside;

void activities::checkSetup(engine::SetupCheck& check) const {
    using namespace activity;
    if (!characterButton)
        check.field("characterButton", "is empty");
    if (!backButton)
        check.field("backButton", "is empty");
    requireCollider(check, btnUp, "btnUp");
    requireCollider(check, bathroomActivityObject, "bathroomActivityObject");
    requireObject(check, bathroomActivity, "bathroomActivity");
    requireCollider(check, brokenTapInActivity, "brokenTapInActivity");
    requireSprite(check, brokenTapInActivity, "brokenTapInActivity");
    // Each name serves twice: as the field reported and as the object's required name.
    // BathroomActivitiesDrag::dragged compares against the same three strings, so a part called
    // "bar2" would hide the hint on the spot but not be counted or mounted.
    const std::pair<const engine::Ref<engine::GameObject>*, const char*> parts[] = {
        {&bar, "bar"}, {&latto, "latto"}, {&tap, "tap"}};
    for (const auto& [part, name] : parts) {
        requireCollider(check, *part, name);
        requireSprite(check, *part, name);
        if (engine::GameObject* o = part->get()) {
            if (o->name() != name)
                check.field(name, std::string("must be named \"") + name +
                                      "\" (its drag mounts "
                                      "parts by name), not \"" +
                                      o->name() + "\"");
            if (!o->getComponent<BathroomActivitiesDrag>())
                check.field(name, "has no BathroomActivitiesDrag");
        }
    }
    requireObject(check, barAlreadyPlaced, "barAlreadyPlaced");
    requireObject(check, lattoAlreadyPlaced, "lattoAlreadyPlaced");
    requireObject(check, tapAlreadyPlaced, "tapAlreadyPlaced");
    requireObject(check, barScene, "barScene");
    requireObject(check, lattoScene, "lattoScene");
    requireObject(check, tapScene, "tapScene");
    requireObject(check, brokenTapScene, "brokenTapScene");
    requireColliders(check, tapObject, "tapObject");
    requireCollider(check, bedActivityObject, "bedActivityObject");
    requireObject(check, bedroomActivity, "bedroomActivity");

    // These objects have no field to configure; they are looked up by name while running, and the
    // callers quietly skip one that isn't found. This check is where a renamed object shows up.
    const engine::World& w = world();
    requireNamed<engine::SpriteRenderer>(check, w, "Hand 2", "SpriteRenderer",
                                         "the pointing hand, hidden when the repair opens");
    requireNamed<engine::SpriteRenderer>(check, w, "indicator", "SpriteRenderer",
                                         "the drop hint at the tap's spot");
    requireNamed<engine::ParticleSystem>(check, w, "task", "ParticleSystem",
                                         "the burst when the tap is mended");
    requireNamed<engine::AudioSource>(check, w, "task-completed-2", "AudioSource",
                                      "the sound when the tap is mended");
    requireNamed<engine::ParticleSystem>(check, w, "Broken Tap Particles", "ParticleSystem",
                                         "the broken tap's spray, stopped when it is mended");
    // The drag fetches the controller with getComponent from the main camera's object, so with the
    // controller elsewhere the parts would be counted but not mounted.
    if (!gameObject().getComponent<engine::Camera>())
        check.problem("must sit on the main camera (the repair parts reach it there)");
    requireRoom(check, world());
}

// The count is static and outlives the scene. Left at 3 from an earlier visit, the first part
// would raise it to 4, which bathroomActivityFunc ignores, and the repair would stall.
void activities::start() {
    bathItemsDone = 0;
    KavoAdsManager::HideEngineBannerAd(world());
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
}

// Only the frame in which the pointer goes down does any work; one world point then serves all the
// tests of that frame.
void activities::update() {
    if (!world().input().pointerDown())
        return;
    const engine::Vec3 p = activity::pointerWorldPoint(world());
    // The up button leaves, and this frame's other tests still run before the
    // bedroom replaces the room.
    // A load already asked for (the back key's) is the way out the child took.
    if (tappedInside(btnUp, p) && !world().scenes().loadPending()) {
        activity::setColliderEnabled(btnUp, false);
        // Going up keeps the room as a door does.
        if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
            saver->SaveTheState();
        world().scenes().loadScene(kUpstairsScene);
    }
    // One panel at a time: the other panel's spot may lie open beside it.
    if (!panelOpen()) {
        // The else decides overlapping spots: a press inside both opens the repair only.
        if (tappedInside(bathroomActivityObject, p))
            openTapRepair();
        else if (tappedInside(bedActivityObject, p))
            openBedroomPanel();
    }
    // Kept outside the panelOpen test because the broken tap is tapped while the repair panel is
    // open.
    if (tappedInside(brokenTapInActivity, p))
        takeBrokenTapAway();
}

// A missing panel counts as closed, so it can't keep the other one from opening.
bool activities::panelOpen() const {
    const engine::GameObject* repair = bathroomActivity.get();
    const engine::GameObject* bedroom = bedroomActivity.get();
    return (repair && repair->activeSelf()) || (bedroom && bedroom->activeSelf());
}

void activities::setButtonsInteractable(bool on) {
    if (engine::Button* b = characterButton.get())
        b->interactable = on;
    if (engine::Button* b = backButton.get())
        b->interactable = on;
}

void activities::setHint(activity::Named<engine::SpriteRenderer>& hint, engine::Color color) {
    if (engine::SpriteRenderer* r = hint.get(world()))
        r->color = color;
}

// Starts the move and returns at once. The callback runs about 1.5 seconds later (0.5 of delay
// plus 1 of travel), so it holds copies of handles and resolves them then, instead of keeping
// pointers to things that may be gone.
void activities::moveCameraTo(engine::Vec3 view, const engine::Ref<engine::GameObject>& panel) {
    engine::GameObject* camera = activity::mainCameraObject(world());
    if (!camera)
        return;
    engine::Ref<activities> self(this);
    world()
        .tweens()
        .move(camera->transform(), view, kCameraSeconds)
        .setDelay(kCameraDelay)
        .setOnComplete([self, panel] {
            // A panel closed before the camera arrived keeps its buttons.
            engine::GameObject* p = panel.get();
            if (activities* me = self.get(); me && p && p->activeSelf())
                me->setButtonsInteractable(false);
        });
}

void activities::openTapRepair() {
    if (engine::Button* b = characterButton.get())
        b->interactable = false;
    activity::setColliderEnabled(bathroomActivityObject, false);
    setHint(hand_, activity::kHidden);
    setButtonsInteractable(false);
    setShown(bathroomActivity, true);
    // The drop hint stays hidden until a part's drag shows it on a press.
    setHint(indicator_, activity::kHidden);
    if (engine::GameObject* broken = brokenTapInActivity.get())
        if (auto* look = broken->getComponent<engine::SpriteRenderer>())
            activity::startFlashing(*look);
    moveCameraTo(kTapRepairView, bathroomActivity);
    activity::setCollidersEnabled(tapObject, false);
    activity::setCameraPanning(world(), false);
    activity::closeCharacterShelf(world());
    activity::setCharactersDraggable(world(), false);
}

// Unlike the repair, this leaves the buttons on at first; the camera's arrival locks them, about
// 1.5 seconds later, if the panel is still open.
void activities::openBedroomPanel() {
    activity::setColliderEnabled(bedActivityObject, false);
    activity::closeCharacterShelf(world());
    setShown(bedroomActivity, true);
    activity::setCollidersEnabled(tapObject, false);
    activity::setCharactersDraggable(world(), false);
    activity::setCameraPanning(world(), false);
    moveCameraTo(kBedroomView, bedroomActivity);
}

// Leaves bathItemsDone and the parts alone, so a repair closed after one mounted part still counts
// 1.
void activities::homeButtonbathroomActivity() {
    setButtonsInteractable(true);
    setShown(bathroomActivity, false);
    activity::setCameraPanning(world(), true);
    activity::setCollidersEnabled(tapObject, true);
    // Left undraggable, no character could be picked up again this visit.
    activity::setCharactersDraggable(world(), true);
}

// Also turns the bedroom spot's collider back on, which openBedroomPanel switched off, so that the
// panel can be opened again.
void activities::homeButton() {
    setButtonsInteractable(true);
    activity::setColliderEnabled(bedActivityObject, true);
    setShown(bedroomActivity, false);
    activity::setCameraPanning(world(), true);
    activity::setCharactersDraggable(world(), true);
    activity::setCollidersEnabled(tapObject, true);
}

void activities::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

}  // namespace lantern
