/*
 * Each started sound becomes a Voice in voices_, and the end of a short one is worked out from the
 * world's unscaled clock, not asked of the backend. The backend only gets play, stop and volume
 * calls, under the same voice id. Ended voices stay in the table until prune or stopVoice removes
 * them, so the queries test sounding and not mere presence.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <limits>

#include "platform/audio/audio_source.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
// Unscaled deltas are floats summed in doubles; a 0.3 s clip at 0.1 s frames
// has ended on the third frame.
constexpr double kTimeSlack = 1e-6;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

AudioSystem::AudioSystem(World& world)
    : world_(world), backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

double AudioSystem::now() const {
    return world_.time().unscaledTime();
}

// For a voice started at 0, three frames of 0.1f sum to about 0.3000000045, just below 0.3f at
// about 0.3000000119. The slack closes that gap, so the voice counts as ended on that frame.
bool AudioSystem::sounding(const Voice& v) const {
    return v.loop || now() + kTimeSlack < v.endsAt;
}

void AudioSystem::prune() {
    std::erase_if(voices_, [this](const auto& kv) { return !sounding(kv.second); });
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend)
        backend = std::make_unique<SilentAudioBackend>();
    prune();
    // This must come before the swap: the old backend is the one that knows these ids, and the
    // assignment below destroys it.
    for (auto& [id, v] : voices_)
        backend_->stop(id);
    backend_ = std::move(backend);
    // Music started with the first scene keeps playing on the new device; a
    // short effect cut by the switch is not worth replaying.
    for (auto& [id, v] : voices_) {
        // The source is looked up by id and may be gone; its loop is then not restarted. Ids carry
        // over, so the voice id a source holds stays valid.
        auto* src = dynamic_cast<AudioSource*>(world_.component(v.source));
        if (v.loop && src)
            backend_->play(id, *v.clip, true, clamp01(src->volume * v.scale));
    }
}

int AudioSystem::playingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [this](const auto& kv) { return sounding(kv.second); }));
}

// Returns 0 for no voice, which no early id can equal because nextVoice_ starts at 1.
std::uint64_t AudioSystem::startVoice(const AudioSource& source,
                                      std::shared_ptr<const AudioClip> clip, bool loop,
                                      float scale) {
    if (!clip)
        return 0;
    prune();
    const std::uint64_t id = nextVoice_++;
    Voice v;
    v.source = source.id();
    v.loop = loop;
    v.scale = scale;
    v.endsAt =
        loop ? std::numeric_limits<double>::infinity() : now() + std::max(0.0f, clip->length);
    v.label = world_.pathOf(source.gameObject()) + ": " + clip->name;
    v.clip = std::move(clip);
    // Both clip and v have been moved from by now, so the calls below read the stored entry.
    Voice& stored = voices_[id] = std::move(v);
    backend_->play(id, *stored.clip, loop, clamp01(source.volume * scale));
    world_.events().add(now(), "audio.play", stored.label);
    return id;
}

// A voice that ended by itself is dropped without a backend call or a log record, so only a real
// cut is logged.
bool AudioSystem::stopVoice(std::uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return false;
    const bool was = sounding(it->second);
    std::string label = std::move(it->second.label);
    voices_.erase(it);
    if (!was)
        return false;
    backend_->stop(voice);
    world_.events().add(now(), "audio.stop", std::move(label));
    return true;
}

// Ids are gathered first because stopVoice erases from voices_, which would invalidate the
// iterator of a loop over it.
void AudioSystem::stopAll(const AudioSource& source) {
    std::vector<std::uint64_t> ids;
    for (auto& [id, v] : voices_)
        if (v.source == source.id())
            ids.push_back(id);
    for (auto id : ids)
        stopVoice(id);
}

bool AudioSystem::isSounding(std::uint64_t voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && sounding(it->second);
}

bool AudioSystem::anySounding(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& kv) {
        return kv.second.source == source.id() && sounding(kv.second);
    });
}

// The voice's own scale is applied again: volume 0.5 on a one-shot of scale 0.5 gives 0.25.
void AudioSystem::volumeChanged(const AudioSource& source) {
    for (auto& [id, v] : voices_)
        if (v.source == source.id() && sounding(v))
            backend_->setVolume(id, clamp01(source.volume * v.scale));
}

void registerAudioTypes(TypeRegistry& r) {
    r.add<AudioSource>("AudioSource")
        .field<&AudioSource::clip>("clip")
        .field<&AudioSource::loop>("loop")
        .field<&AudioSource::volume>("volume")
        .field<&AudioSource::playOnAwake>("playOnAwake")
        .method<&AudioSource::play>("Play")
        .method<&AudioSource::stop>("Stop");
}

}  // namespace engine
