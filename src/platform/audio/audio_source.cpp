/*
 * Turns calls on a source into voices of the world's AudioSystem and keeps only the id of the main
 * voice, with 0 for none.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/scene/world.h"

namespace engine {

void AudioSource::play() {
    if (!clip)
        return;
    if (!isActiveAndEnabled()) {
        world().log(world().pathOf(gameObject()) + ": cannot play a disabled audio source");
        return;
    }
    auto& audio = world().audio();
    // The id may belong to a voice that already ended; stopVoice then just forgets it. One-shots
    // keep sounding.
    if (mainVoice_)
        audio.stopVoice(mainVoice_);
    mainVoice_ = audio.startVoice(*this, clip, loop, 1);
}

void AudioSource::stop() {
    world().audio().stopAll(*this);
    mainVoice_ = 0;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot)
        return;
    if (!isActiveAndEnabled()) {
        world().log(world().pathOf(gameObject()) + ": cannot play a disabled audio source");
        return;
    }
    // The returned id is not kept, so this class silences a one-shot only through stopAll.
    world().audio().startVoice(*this, std::move(oneShot), false, volumeScale);
}

bool AudioSource::isPlaying() const {
    return world().audio().anySounding(*this);
}

void AudioSource::setVolume(float v) {
    volume = v;
    world().audio().volumeChanged(*this);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip)
        play();
}

void AudioSource::onDisable() {
    stop();
}

// A stop that follows onDisable finds no voices left and changes nothing.
void AudioSource::engineDetach() {
    stop();
}

}  // namespace engine
