/*
 * Finds the stream, the trigger point and the cup place by name once in start, then works purely
 * by polling child counts in update. An occupied trigger point plays the stream and re-arms a
 * delayed stop, while a playing stream fills the cup found two levels below the cup place. If one
 * of the three is missing or later destroyed, update does nothing.
 */
#include "activities/dining/juice_particles.h"

#include "activities/common/activity_scene.h"
#include "activities/dining/cup_juice.h"

namespace lantern {

void Juiceparticles::checkSetup(engine::SetupCheck& check) const {
    activity::requireNamed<engine::ParticleSystem>(check, world(), kStream, "ParticleSystem",
                                                   "the juice stream");
    activity::requireNamedObject(check, world(), kTrigger,
                                 "the point whose occupant starts the stream");
    bool placeWithPoint = false;
    world().forEachObject([&](engine::GameObject& o) {
        placeWithPoint = placeWithPoint || (o.name() == kCupPlace && o.transform().childCount());
    });
    if (!placeWithPoint)
        check.problem(std::string("needs an object named \"") + kCupPlace +
                      "\" whose first child is the point a cup stands on under the stream");
}

void Juiceparticles::start() {
    stream_ = activity::findNamed<engine::ParticleSystem>(world(), kStream);
    engine::GameObject* trigger = world().find(kTrigger);
    engine::GameObject* place = world().find(kCupPlace);
    trigger_ = trigger ? &trigger->transform() : nullptr;
    cupPlace_ = place ? &place->transform() : nullptr;
    if (!stream_ || !trigger_ || !cupPlace_)
        world().log(std::string("Juiceparticles: the scene lacks \"") + kStream + "\", \"" +
                    kTrigger + "\" or \"" + kCupPlace + "\"; the dispenser stays off");
}

void Juiceparticles::update() {
    engine::ParticleSystem* stream = stream_.get();
    engine::Transform* trigger = trigger_.get();
    engine::Transform* cupPlace = cupPlace_.get();
    if (!stream || !trigger || !cupPlace)
        return;
    // Tested before play() below, so the frame that starts an idle stream fills nothing yet;
    // filling begins with the next update.
    if (stream->isPlaying())
        fillTheCupUnderneath(*cupPlace);
    if (trigger->childCount() > 0) {
        stream->play();
        // One pending stop, pushed back every frame the point is occupied:
        // the stream ends three seconds after it was last occupied and does
        // not stutter while it stays occupied.
        stopRoutine(pendingStop_);
        // The routine holds a handle instead of the raw pointer, so a stream destroyed during the
        // wait reads as null and the stop is skipped. With the point last occupied at 10 s, the
        // stop falls at 13 s.
        engine::Ref<engine::ParticleSystem> ref = stream_;
        pendingStop_ = invokeAfter(kRunOnSeconds, [ref] {
            if (engine::ParticleSystem* s = ref.get())
                s->stop();
        });
    }
}

// Walks from the place to its first child, the standing point, and from there to that point's
// first child, the cup. An empty level ends the walk.
void Juiceparticles::fillTheCupUnderneath(engine::Transform& cupPlace) {
    if (cupPlace.childCount() == 0)
        return;
    engine::Transform* point = cupPlace.child(0);
    if (point->childCount() == 0)
        return;
    // Something without a cup's two nested children is left as it is.
    if (engine::SpriteRenderer* juice = juiceOf(*point->child(0)))
        fillCup(*juice);
}

}  // namespace lantern
