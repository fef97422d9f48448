// The tap repair's steps after the panel is open: the broken tap taken away,
// the three parts sliding in one after the other, each mounted the moment
// its drag reaches the spot, and the finish that shows the mended tap in the
// room and gives the room back.
#include "activities/bathroom/activities.h"
#include "activities/bathroom/bathroom_activities_drag.h"
#include "platform/anim/tween_manager.h"
#include "platform/scene/world.h"

namespace lantern {

using activity::setShown;

// update calls this for a press on the broken tap. The collider goes off before the move starts,
// so that a second press doesn't start another move and bring the bar in twice.
void activities::takeBrokenTapAway() {
    engine::GameObject* broken = brokenTapInActivity.get();
    if (!broken)
        return;
    if (auto* look = broken->getComponent<engine::SpriteRenderer>())
        activity::stopFlashing(*look);
    activity::setColliderEnabled(brokenTapInActivity, false);
    engine::Ref<activities> self(this);
    // The bar can be picked up about 5 seconds after the tap: 2 for the broken tap to leave, then
    // 3 for the bar to slide in.
    world()
        .tweens()
        .move(broken->transform(), kBrokenTapAway, kTakeAwaySeconds)
        .setOnComplete([self] {
            if (activities* me = self.get(); me && !me->destroyed()) {
                setShown(me->bar, true);
                me->slideIn(me->bar);
            }
        });
}

void activities::slideIn(const engine::Ref<engine::GameObject>& part) {
    engine::GameObject* o = part.get();
    if (!o)
        return;
    // The collider comes on only at arrival, so that the slide isn't mixed with a drag. The
    // callback copies the part's handle and needs no controller.
    world().tweens().move(o->transform(), kSlideInPoint, kSlideInSeconds).setOnComplete([part] {
        activity::setColliderEnabled(part, true);
    });
}

void activities::bathroomActivityFunc(engine::GameObject& myObject) {
    // The count alone decides which placed part is shown, not the name of myObject; this holds
    // because each part is sent in only after the one before it is mounted. A count of 0 or above
    // 3 does nothing.
    switch (bathItemsDone) {
        case 1:
            mountNext(myObject, barAlreadyPlaced);
            slideIn(latto);
            break;
        case 2:
            mountNext(myObject, lattoAlreadyPlaced);
            slideIn(tap);
            break;
        case 3:
            mountNext(myObject, tapAlreadyPlaced);
            finishTapRepair();
            break;
        default:
            break;
    }
}

void activities::mountNext(engine::GameObject& part, const engine::Ref<engine::GameObject>& shown) {
    // This runs inside that drag's own dragged call, so nothing there should use the component
    // after bathroomActivityFunc returns.
    if (auto* drag = part.getComponent<BathroomActivitiesDrag>())
        world().destroy(*drag);
    part.setActive(false);
    setShown(shown, true);
}

void activities::finishTapRepair() {
    if (engine::ParticleSystem* burst = task_.get(world()))
        burst->play();
    if (engine::AudioSource* sound = taskSound_.get(world()))
        sound->play();
    setShown(bathroomActivity, false);
    if (engine::Button* b = characterButton.get())
        b->interactable = true;
    setShown(tapScene, true);
    setShown(barScene, true);
    setShown(lattoScene, true);
    setShown(brokenTapScene, false);
    if (engine::ParticleSystem* spray = brokenTapParticles_.get(world()))
        spray->stop();
    activity::setCameraPanning(world(), true);
    setButtonsInteractable(true);
    activity::setCharactersDraggable(world(), true);
    activity::setCollidersEnabled(tapObject, true);
}

}  // namespace lantern
