/*
 * Plays audio clips through SDL_mixer, giving each started voice a channel. The constructor opens
 * the mixer, falling back to the dummy driver, and settles whether sound counts as on. play asks
 * chunkFor for samples, which come from the cache, the clip's file or its recipe, and then records
 * in voiceOnChannel_ which voice took the channel. stop and setVolume find the channel again
 * through that map, so a voice that was never started, or whose channel has been reused, is
 * ignored.
 */
#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/backend/sdl/sound_synth.h"

namespace engine::sdl {

namespace {
constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 128;

// Everything the sound of a clip depends on, so equal clips share samples
// and a changed recipe never plays stale ones.
std::string soundKey(const AudioClip& c) {
    std::ostringstream k;
    k << c.name << '\n' << c.file << '\n' << c.length;
    for (const SoundRecipe& r : c.recipe)
        k << '|' << static_cast<int>(r.wave) << ',' << r.frequency << ',' << r.frequencyEnd << ','
          << r.attack << ',' << r.release << ',' << r.volume;
    return k.str();
}

// Judges the text alone: "a/../b.wav" is refused although it stays inside, while "..b.wav" passes
// as an ordinary name.
bool insideContent(const std::string& f) {
    return !f.empty() && f.front() != '/' && f != ".." && !f.starts_with("../") &&
           f.find("/../") == std::string::npos && !f.ends_with("/..");
}

// Whether any sound server or card could be there. When none is, trying the
// real drivers only fills the terminal with the sound library's complaints.
bool soundMightExist() {
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER))
        return true;  // someone chose a driver: let it try
    // With an error code, exists answers false on failure instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec) || std::getenv("PULSE_SERVER"))
        return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return false;
}

// Maps 0..1 onto the mixer's 0..128, so 0.5 gives 64. NaN would pass through the clamp, so it is
// replaced first; infinities become silence too.
int mixerVolume(float v) {
    if (!std::isfinite(v))
        v = 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::SdlAudio(std::string contentRoot, Say say)
    : contentRoot_(std::move(contentRoot)), say_(std::move(say)) {
    if (!say_)
        say_ = [](const std::string& line) { std::fprintf(stderr, "lantern: %s\n", line.c_str()); };
    // Keeps the real driver's complaint, because a second openMixer call may overwrite offReason_.
    std::string firstProblem;
    const bool tryDevices = soundMightExist();
    if (!tryDevices)
        firstProblem = "no sound card or sound server found";
    if (!tryDevices || !openMixer()) {
        if (tryDevices)
            firstProblem = offReason_;
        // Without a sound card SDL picks a driver that cannot open; the
        // dummy driver keeps the mixer (and so the game's timing) running.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        openMixer();
        // Dropped at once, so the forced driver does not stick for later audio starts in the
        // process.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    soundOn_ = open_ && driver_ != "dummy";
    if (!soundOn_) {
        // The first failure wins. The middle case is a dummy driver chosen from outside, which
        // opens without any failure to report.
        offReason_ = !firstProblem.empty() ? firstProblem
                     : open_               ? std::string("no sound device (dummy driver)")
                                           : offReason_;
        sayOnce("sound is off: " + offReason_);
    } else {
        offReason_.clear();
    }
}

SdlAudio::~SdlAudio() {
    // Channels point into the samples held by chunks_, so playback ends before these are freed.
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    for (auto& [key, chunk] : chunks_)
        if (chunk)
            Mix_FreeChunk(chunk);
    // Balances the SDL_InitSubSystem of the successful openMixer; a failed attempt has already
    // undone its own.
    if (open_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        offReason_ = SDL_GetError();
        return false;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "";
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        offReason_ =
            (driver_.empty() ? std::string("no audio driver") : driver_) + ": " + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may settle on other values than those asked for. synthesise renders and converts
    // to what is read here.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    Mix_AllocateChannels(kFirstChannels);
    open_ = true;
    return true;
}

void SdlAudio::sayOnce(const std::string& line) {
    if (saidOff_)
        return;
    saidOff_ = true;
    say_(line);
}

Mix_Chunk* SdlAudio::synthesise(const AudioClip& clip) {
    const std::vector<float> mono = synthesiseClip(clip, frequency_);
    if (mono.empty())
        return nullptr;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only the sample type and channel count change.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, frequency_, format_, static_cast<Uint8>(channels_),
                          frequency_) < 0)
        return nullptr;
    const int bytes = static_cast<int>(mono.size() * sizeof(float));
    cvt.len = bytes;
    // Conversion works in place and can need len_mult times the input's room on the way.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * cvt.len_mult));
    if (!cvt.buf)
        return nullptr;
    std::memcpy(cvt.buf, mono.data(), static_cast<std::size_t>(bytes));
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // Taken from SDL's allocator because Mix_FreeChunk gives it back there.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // Marked as allocated, so Mix_FreeChunk frees the samples too.
    chunk->allocated = 1;
    chunk->abuf = cvt.buf;
    chunk->alen = static_cast<Uint32>(cvt.len_cvt);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

Mix_Chunk* SdlAudio::chunkFor(const AudioClip& clip) {
    const std::string key = soundKey(clip);
    auto it = chunks_.find(key);
    if (it != chunks_.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip.file.empty()) {
        if (!insideContent(clip.file)) {
            say_("clip \"" + clip.name + "\": \"" + clip.file +
                 "\" is not a file under the content folder; using its recipe");
        } else {
            const std::string path =
                contentRoot_.empty() ? clip.file : contentRoot_ + "/" + clip.file;
            chunk = Mix_LoadWAV(path.c_str());
            if (!chunk)
                say_("clip \"" + clip.name + "\": cannot load " + path + ": " + Mix_GetError() +
                     "; using its recipe");
        }
    }
    if (!chunk)
        chunk = synthesise(clip);
    // A null is stored too, so a clip that yields no sound is tried and reported once, not at each
    // play.
    chunks_[key] = chunk;
    return chunk;
}

int SdlAudio::channelOf(std::uint64_t voice) const {
    for (const auto& [channel, v] : voiceOnChannel_)
        if (v == voice)
            return channel;
    return -1;
}

void SdlAudio::play(std::uint64_t voice, const AudioClip& clip, bool loop, float volume) {
    if (!open_)
        return;
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk)
        return;
    // Channel -1 asks for any free one; a loop count of -1 repeats without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the sound.
        const int have = Mix_AllocateChannels(-1);
        // Channels double from 16 to 32, 64 and 128. With 128 busy, the new sound is dropped.
        if (have < kMostChannels) {
            Mix_AllocateChannels(std::min(kMostChannels, have * 2));
            channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
    }
    if (channel < 0)
        return;
    // A channel keeps the volume of its previous voice, so it is set on each start.
    Mix_Volume(channel, mixerVolume(volume));
    // Overwriting forgets the channel's former voice, so a late stop for that one cannot cut this
    // sound.
    voiceOnChannel_[channel] = voice;
}

void SdlAudio::stop(std::uint64_t voice) {
    const int channel = channelOf(voice);
    if (channel < 0)
        return;
    // The channel's last voice is this one; if it already ended by itself
    // the channel is idle and halting it changes nothing.
    voiceOnChannel_.erase(channel);
    if (open_)
        Mix_HaltChannel(channel);
}

void SdlAudio::setVolume(std::uint64_t voice, float volume) {
    const int channel = channelOf(voice);
    if (open_ && channel >= 0)
        Mix_Volume(channel, mixerVolume(volume));
}

int SdlAudio::playingCount() const {
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace engine::sdl
