// A sauce bottle's pour over the hot dog, by itself once the bottle reached
// the plate: lifted over the hot dog, turned upside down, drawn along it while
// its stream shows (with the squeezing sound), then turned back and put down
// beside the plate, leaving its line of sauce. The bottle draws above the
// panel through the whole pour and rests at its own order afterwards.
#include "activities/kitchen/kitchen_activities.h"
#include "platform/anim/tween_manager.h"
#include "platform/scene/world.h"

namespace lantern {

using activity::setShown;

namespace {

void setOrder(engine::GameObject& bottle, int order) {
    if (auto* look = bottle.getComponent<engine::SpriteRenderer>())
        look->sortingOrder = order;
}

}  // namespace

engine::AudioSource* KitchenActivities::squeezeSound() {
    return squeeze_.get(world());
}

void KitchenActivities::liftOverHotDog(const SaucePour& pour) {
    engine::GameObject* bottle = pour.bottle.get();
    if (!bottle)
        return;
    setOrder(*bottle, kPouringOrder);
    thenStep(world().tweens().move(bottle->transform(), kPourStart, kLiftSeconds),
             &KitchenActivities::turnOver, pour);
}

void KitchenActivities::turnOver(const SaucePour& pour) {
    engine::GameObject* bottle = pour.bottle.get();
    if (!bottle)
        return;
    thenStep(world().tweens().rotate(bottle->transform(), {0, 0, 180}, kTurnSeconds),
             &KitchenActivities::squeezeAlong, pour);
}

void KitchenActivities::squeezeAlong(const SaucePour& pour) {
    engine::GameObject* bottle = pour.bottle.get();
    if (!bottle)
        return;
    if (engine::AudioSource* sound = squeezeSound())
        sound->play();
    setShown(pour.stream, true);
    thenStep(world().tweens().move(bottle->transform(), kPourEnd, kPourSeconds),
             &KitchenActivities::putBack, pour);
}

void KitchenActivities::putBack(const SaucePour& pour) {
    engine::GameObject* bottle = pour.bottle.get();
    if (!bottle)
        return;
    setShown(pour.stream, false);
    setShown(pour.line, true);
    engine::TweenManager& tweens = world().tweens();
    tweens.rotate(bottle->transform(), {0, 0, 0}, kTurnSeconds);
    if (engine::AudioSource* sound = squeezeSound())
        sound->stop();
    setOrder(*bottle, pour.restOrder);
    thenStep(tweens.move(bottle->transform(), pour.rest, kPutBackSeconds),
             &KitchenActivities::pourEnded, pour);
}

void KitchenActivities::thenStep(engine::TweenHandle tween,
                                 void (KitchenActivities::*next)(const SaucePour&),
                                 const SaucePour& pour) {
    engine::Ref<KitchenActivities> self(this);
    tween.setOnComplete([self, next, pour] {
        if (KitchenActivities* me = self.get(); me && !me->destroyed())
            (me->*next)(pour);
    });
}

void KitchenActivities::pourEnded(const SaucePour& pour) {
    if (pour.last)
        startRoutine(afterKitchenActivity());
    else
        readyNext(ketchupRedObject);
}

}  // namespace lantern
