/*
 * Switches a prop on or off at each press. Press picks the path: object mode sets a list of
 * objects active or inactive, particle mode starts or stops effects and sound. touchCount holds
 * the direction of the next press and is flipped afterwards, except in one-shot mode, where it
 * stays set and a timed routine ends the sound instead.
 */
#include "core/switcher_object.h"

#include "platform/physics/collider2d.h"
#include "platform/scene/setup_check.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {
constexpr float kOwnSourceVolume = 0.3f;
}  // namespace

void SwitcherObject::checkSetup(engine::SetupCheck& check) const {
    if (!gameObject().getComponent<engine::BoxCollider2D>())
        check.problem("needs a BoxCollider2D on its own object to be pressed");
    // Only one-shot mode reads the first system's duration, so the other modes pass without one.
    if (isParticleSystemBased && !isParticleLoopBased &&
        (arrayOfParticleSystems.empty() || !arrayOfParticleSystems.front()))
        check.field("arrayOfParticleSystems",
                    "needs a first particle system: its duration times the one-shot sound");
}

void SwitcherObject::start() {
    prepare();
}

void SwitcherObject::prepare() {
    // Runs once, from start or from a press that comes earlier, so that a second audio source is
    // not added.
    if (prepared_)
        return;
    prepared_ = true;
    audioSourceObject = gameObject().getComponent<engine::AudioSource>();
    if (auto* box = gameObject().getComponent<engine::BoxCollider2D>())
        box->isTrigger = true;
    // A source already on the object keeps its own loop flag and volume; only one added here is
    // set to loop at 0.3.
    if (!audioSourceObject) {
        auto& source = gameObject().addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = true;
        source.setVolume(kOwnSourceVolume);
        audioSourceObject = source;
    }
}

void SwitcherObject::Press() {
    prepare();
    if (!isParticleSystemBased)
        switchObjects();
    else if (touchCount)
        switchParticlesOn();
    else
        switchParticlesOff();
}

void SwitcherObject::switchObjects() {
    if (auto* source = audioSourceObject.get(); source && tappingSound)
        source->playOneShot(tappingSound);
    // The objects take the value from before the flip: true activates them all and leaves false,
    // so the next press deactivates them all. They are set, not toggled one by one, so mixed
    // starting states become equal.
    for (const auto& ref : arrayOfToTurnOn)
        if (engine::GameObject* o = ref.get())
            o->setActive(touchCount);
    touchCount = !touchCount;
}

void SwitcherObject::switchParticlesOn() {
    if (auto* source = audioSourceObject.get()) {
        // As the source's clip, the sound repeats on a looping source until switchParticlesOff or
        // silenceAfter stops it.
        source->clip = tappingSound;
        source->play();
    }
    for (const auto& ref : arrayOfParticleSystems)
        if (engine::ParticleSystem* ps = ref.get())
            ps->play();
    // The flip sends the next press to switchParticlesOff; without it the effects would only be
    // started again.
    if (isParticleLoopBased) {
        touchCount = !touchCount;
        return;
    }
    // Stays ready to switch on: every press plays the effects once more. Each
    // press starts its own timer, and the first to run out silences the sound.
    const engine::ParticleSystem* first =
        arrayOfParticleSystems.empty() ? nullptr : arrayOfParticleSystems.front().get();
    if (!first) {
        world().log(world().pathOf(gameObject()) +
                    ": one-shot SwitcherObject has no first particle system; its sound "
                    "stops at once");
        startRoutine(silenceAfter(0));
        return;
    }
    // With a duration of 2 seconds and presses at 0 and 1.5, the first timer stops the sound at 2,
    // half a second into the second press.
    startRoutine(silenceAfter(first->duration));
}

void SwitcherObject::switchParticlesOff() {
    if (auto* source = audioSourceObject.get()) {
        source->stop();
        source->clip = nullptr;
    }
    for (const auto& ref : arrayOfParticleSystems)
        if (engine::ParticleSystem* ps = ref.get())
            ps->stop();
    // Back to true, so the next press switches on again.
    touchCount = !touchCount;
}

engine::Routine SwitcherObject::silenceAfter(double seconds) {
    co_await engine::wait(seconds);
    // Looked up after the wait, not before, because the source may have gone in the meantime.
    if (auto* source = audioSourceObject.get()) {
        source->stop();
        source->clip = nullptr;
    }
}

}  // namespace lantern
