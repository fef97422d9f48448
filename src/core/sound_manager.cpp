/*
 * Plays one-shot effects and a single loop through two configured sources, and keeps one music
 * object alive across scene loads. The static playEffect finds the manager through instance, which
 * awake sets, so effects asked for before that are only logged. addLoopingSource stands apart and
 * serves objects that carry their own source.
 */
#include "core/sound_manager.h"

#include "platform/scene/world.h"

namespace lantern {

engine::AudioSource* addLoopingSource(engine::GameObject& object, float volume) {
    object.addComponent<engine::AudioSource>();
    auto* source = object.getComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->setVolume(volume);
    return source;
}

void SoundManager::awake() {
    // The last manager to wake takes over, so a newly loaded scene's manager replaces the earlier
    // one.
    instance = this;
}

engine::AudioSource* SoundManager::source(const engine::Ref<engine::AudioSource>& ref,
                                          const char* field) {
    engine::AudioSource* s = ref.get();
    if (!s)
        world().log(world().pathOf(gameObject()) + ": SoundManager has no " + field);
    return s;
}

void SoundManager::PlayEffect(std::shared_ptr<const engine::AudioClip> x) {
    if (!x)
        return;
    if (auto* s = source(effectSource, "effectSource"))
        s->playOneShot(std::move(x));
}

void SoundManager::PlayLoop(std::shared_ptr<const engine::AudioClip> x) {
    // Unlike PlayEffect, this does not turn a null clip away: it replaces the current one and play
    // is still called.
    if (auto* s = source(loopSource, "loopSource")) {
        s->clip = std::move(x);
        s->play();
    }
}

void SoundManager::StopLoop() {
    // Reads the reference directly instead of through source(), so stopping without a loop source
    // logs nothing.
    if (auto* s = loopSource.get()) {
        s->stop();
        s->clip = nullptr;
    }
}

void SoundManager::playEffect(engine::World& world, std::shared_ptr<const engine::AudioClip> clip) {
    if (!clip)
        return;
    if (SoundManager* m = instance.get())
        m->PlayEffect(std::move(clip));
    else
        world.log("no SoundManager in the scene; \"" + clip->name + "\" not played");
}

void BgSoundController::awake() {
    BgSoundController* current = instance.get();
    // Compares objects, not components: a second controller on the same object must not destroy
    // the object it shares with the first.
    if (current && &current->gameObject() != &gameObject()) {
        // Switched off first so the copy's own music never starts, even for
        // the rest of a frame in which destruction is deferred.
        gameObject().setActive(false);
        world().destroy(gameObject());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace lantern
