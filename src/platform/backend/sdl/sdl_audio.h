// The engine's sound backend on SDL_mixer. Clips from files (WAV/OGG under
// the content folder) are loaded once; recipe clips are synthesised once at
// the device's rate. Each voice gets a mixer channel of its own.
//
// Sound never stops the game: when no device opens (no sound card, a broken
// driver) the backend falls back to SDL's dummy driver, and when even that
// fails it does nothing at all. Either way it says once that sound is off.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/audio/audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio : public AudioBackend {
  public:
    using Say = std::function<void(const std::string&)>;
    // `say` receives the one line about sound being off (default: stderr).
    explicit SdlAudio(std::string contentRoot = "content", Say say = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(std::uint64_t voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(std::uint64_t voice) override;
    void setVolume(std::uint64_t voice, float volume) override;

    // A device other than the dummy one is open and mixing.
    bool soundOn() const { return soundOn_; }
    // The mixer is open (possibly on the dummy driver).
    bool mixing() const { return open_; }
    const std::string& driver() const { return driver_; }
    // Why sound is off; empty while it is on.
    const std::string& offReason() const { return offReason_; }
    // Voices playing on the mixer right now.
    int playingCount() const;

  private:
    bool openMixer();
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Chunk* synthesise(const AudioClip& clip);
    void sayOnce(const std::string& line);
    int channelOf(std::uint64_t voice) const;

    std::string contentRoot_;
    Say say_;
    bool open_ = false;
    bool soundOn_ = false;
    bool saidOff_ = false;
    std::string driver_;
    std::string offReason_;
    int frequency_ = 0;
    std::uint16_t format_ = 0;
    int channels_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;     // by what makes the sound
    std::map<int, std::uint64_t> voiceOnChannel_;  // the voice a channel last took
};

}  // namespace engine::sdl
