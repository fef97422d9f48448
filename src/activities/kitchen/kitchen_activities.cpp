/*
 * Runs a four-piece cooking activity laid over a room. A tap on the room object opens the panel
 * and holds the room still; from then on the pieces drive the flow: a piece's drag raises the
 * static kitchenItemsDone and calls kitchenActivityFunc, which goes by that count to mount the
 * piece and ready the next, or to start a sauce pour. afterKitchenActivity celebrates, waits and
 * undoes most of what openActivity switched off. Where an object looked up by name is absent, its
 * step is skipped.
 */
#include "activities/kitchen/kitchen_activities.h"

#include "activities/kitchen/kitchen_activities_drag.h"
#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace lantern {

using activity::setShown;

namespace {

// The name is compared exactly because KitchenActivitiesDrag recognises a piece by it: one under
// another name could be dragged onto the plate but would never be mounted. An empty field returns
// early, having no name or drag to test.
void requirePiece(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& piece,
                  const char* field, const char* name) {
    activity::requireCollider(check, piece, field);
    const engine::GameObject* o = piece.get();
    if (!o)
        return;
    if (o->name() != name)
        check.field(field, std::string("must be named \"") + name +
                               "\" (its drag mounts pieces by name), not \"" + o->name() + "\"");
    if (!o->getComponent<KitchenActivitiesDrag>())
        check.field(field, "has no KitchenActivitiesDrag");
}

}  // namespace

void KitchenActivities::checkSetup(engine::SetupCheck& check) const {
    using namespace activity;
    requireObject(check, characterButton, "characterButton");
    requireCollider(check, kitchenActivityObject, "kitchenActivityObject");
    requireObject(check, kitchenActivity, "kitchenActivity");
    requireColliders(check, tapObject, "tapObject");
    requirePiece(check, bunsObject, "bunsObject", "Buns (1)");
    if (const engine::GameObject* bun = bunsObject.get()) {
        const engine::Transform& t = bun->transform();
        // The drag's half() reads children 0 and 1 as back and front, so their order under the bun
        // matters.
        for (int i = 0; i < 2; ++i)
            if (!t.child(i) || !t.child(i)->gameObject().getComponent<engine::SpriteRenderer>())
                check.field("bunsObject",
                            "needs two children with a SpriteRenderer each (the bun's halves)");
    }
    requirePiece(check, hotDogObject, "hotDogObject", "Hotdog (1)");
    requireSprite(check, hotDogObject, "hotDogObject");
    requirePiece(check, ketchupYellowObject, "ketchupYellowObject", "yellow");
    requireSprite(check, ketchupYellowObject, "ketchupYellowObject");
    requirePiece(check, ketchupRedObject, "ketchupRedObject", "red");
    requireSprite(check, ketchupRedObject, "ketchupRedObject");
    requireObject(check, buns, "buns");
    requireObject(check, hotDog, "hotDog");
    requireObject(check, yellowLayer, "yellowLayer");
    requireObject(check, redLayer, "redLayer");
    requireObject(check, ketchupYellow, "ketchupYellow");
    requireObject(check, ketchupRed, "ketchupRed");

    const engine::World& w = world();
    if (gameObject().name() != "KitchenRoom")
        check.problem("must sit on the object named \"KitchenRoom\" (the pieces reach it there)");
    // The trailing space is part of the name and must match the one in fridge_.
    requireNamed<LockerObject>(check, w, "Fridge Open ", "LockerObject",
                               "the fridge, which ignores the child during the hot dog");
    requireNamed<engine::SpriteRenderer>(check, w, "Hand 2", "SpriteRenderer",
                                         "the pointing hand, hidden when the activity opens");
    requireNamed<engine::SpriteRenderer>(check, w, "Indicator", "SpriteRenderer",
                                         "the drop hint on the plate");
    requireNamed<engine::AudioSource>(check, w, "ketchup-squish-squeeze", "AudioSource",
                                      "the sound of a pour");
    requireNamed<engine::ParticleSystem>(check, w, "task", "ParticleSystem",
                                         "the burst when the hot dog is done");
    requireNamed<engine::AudioSource>(check, w, "task sound", "AudioSource",
                                      "the sound when the hot dog is done");
    requireRoom(check, world());
}

void KitchenActivities::start() {
    // The count is static and outlives the scene. Left at 4 from a finished run, it would be
    // raised to 5 by the next bun, and kitchenActivityFunc would mount nothing.
    kitchenItemsDone = 0;
    if (engine::Camera* camera = world().render().mainCamera())
        camera->setAspect(1.5f);
}

void KitchenActivities::update() {
    if (world().input().pointerDown() &&
        activity::tappedInside(kitchenActivityObject, activity::pointerWorldPoint(world())))
        openActivity();
}

// The button, tappable things, fridge, panning and characters are switched back in
// afterKitchenActivity, so change the two together. The hand and the activity's own collider stay
// off, which keeps it to one run per visit.
void KitchenActivities::openActivity() {
    setShown(characterButton, false);
    activity::setColliderEnabled(kitchenActivityObject, false);
    if (LockerObject* fridge = fridge_.get(world()))
        fridge->setEnabled(false);
    if (engine::SpriteRenderer* hand = hand_.get(world()))
        hand->color = activity::kHidden;
    if (engine::GameObject* camera = activity::mainCameraObject(world())) {
        // The callback runs about 1.5 seconds later, 0.5 of delay and 1 of travel, so it captures
        // handles, not this or raw pointers, and asks for the panel again when it runs.
        engine::Ref<engine::GameObject> button = characterButton;
        engine::Ref<engine::GameObject> panel = kitchenActivity;
        world()
            .tweens()
            .move(camera->transform(), kActivityView, kCameraSeconds)
            .setDelay(kCameraDelay)
            .setOnComplete([button, panel] {
                // Only while the hot dog is still on: after it the button is back.
                if (engine::GameObject* p = panel.get(); p && p->activeSelf())
                    setShown(button, false);
            });
    }
    activity::closeCharacterShelf(world());
    setShown(kitchenActivity, true);
    activity::setCollidersEnabled(tapObject, false);
    activity::setCameraPanning(world(), false);
    activity::setCharactersDraggable(world(), false);
}

// The count picks the case, not the piece, so pieces have to arrive in order: the drag has raised
// it to 1 for the bun, 2 for the sausage, 3 for yellow and 4 for red. readyNext helps keep that
// order by opening the next piece's collider when its turn comes. Other counts do nothing.
void KitchenActivities::kitchenActivityFunc(engine::GameObject& myObject) {
    switch (kitchenItemsDone) {
        case 1:
            mount(myObject, buns);
            readyNext(hotDogObject);
            break;
        case 2:
            mount(myObject, hotDog);
            readyNext(ketchupYellowObject);
            break;
        case 3:
            // The tweens are about to move the bottle; a drag left on it would go on following the
            // finger.
            if (auto* drag = myObject.getComponent<KitchenActivitiesDrag>())
                world().destroy(*drag);
            liftOverHotDog(
                {myObject, yellowLayer, ketchupYellow, kYellowRest, kYellowRestOrder, false});
            break;
        case 4:
            if (auto* drag = myObject.getComponent<KitchenActivitiesDrag>())
                world().destroy(*drag);
            liftOverHotDog({myObject, redLayer, ketchupRed, kRedRest, kRedRestOrder, true});
            break;
        default:
            break;
    }
}

// The dragged piece is not placed itself: it is hidden and a separate object is shown in its
// stead.
void KitchenActivities::mount(engine::GameObject& piece,
                              const engine::Ref<engine::GameObject>& shown) {
    if (auto* drag = piece.getComponent<KitchenActivitiesDrag>())
        world().destroy(*drag);
    piece.setActive(false);
    setShown(shown, true);
}

void KitchenActivities::readyNext(const engine::Ref<engine::GameObject>& piece) {
    activity::setColliderEnabled(piece, true);
    engine::GameObject* o = piece.get();
    if (auto* look = o ? o->getComponent<engine::SpriteRenderer>() : nullptr)
        activity::startFlashing(*look);
}

engine::Routine KitchenActivities::afterKitchenActivity() {
    if (engine::ParticleSystem* burst = task_.get(world()))
        burst->play();
    if (engine::AudioSource* sound = taskSound_.get(world()))
        sound->play();
    co_await engine::wait(kCelebrationSeconds);
    setShown(characterButton, true);
    activity::setCollidersEnabled(tapObject, true);
    if (LockerObject* fridge = fridge_.get(world()))
        fridge->setEnabled(true);
    // Closing the panel also makes openActivity's camera callback leave the button alone.
    setShown(kitchenActivity, false);
    activity::setCameraPanning(world(), true);
    activity::setCharactersDraggable(world(), true);
}

}  // namespace lantern
