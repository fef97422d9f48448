/*
 * Turns a clip's recipe into mono float samples. synthesiseClip splits the clip's length evenly
 * among its notes and has renderNote fill each slice of one shared buffer. The clip's name seeds
 * the noise and picks the pitch of a clip without notes, so the output depends on nothing but the
 * clip and the sample rate.
 */
#include "platform/backend/sdl/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace engine::sdl {

namespace {

std::uint32_t nameHash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) {
        // Through unsigned char, so bytes above 127 hash alike whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

void renderNote(const SoundRecipe& note, std::uint32_t seed, int sampleRate, float* out,
                std::size_t count) {
    if (count == 0)
        return;
    const float length = static_cast<float>(count) / sampleRate;
    // Held to half the sample rate, 22050 Hz at 44100, the highest pitch the samples can carry.
    const float f0 = std::clamp(finiteOr(note.frequency, 440), 1.0f, sampleRate / 2.0f);
    const float f1 = std::clamp(finiteOr(note.frequencyEnd, f0), 1.0f, sampleRate / 2.0f);
    float attack = std::max(0.0f, finiteOr(note.attack, 0));
    float release = std::max(0.0f, finiteOr(note.release, 0));
    // With 0.3 s attack and 0.1 s release in a 0.2 s note, k is 0.5 and the ramps become 0.15 s
    // and 0.05 s.
    if (attack + release > length) {
        // Both ramps still happen, shortened in proportion.
        const float k = length / (attack + release);
        attack *= k;
        release *= k;
    }
    const float volume = std::clamp(finiteOr(note.volume, 0), 0.0f, 1.0f);
    // The shifts below would stay at zero for ever from a zero state; setting the low bit rules
    // that out.
    std::uint32_t rng = seed | 1u;
    double phase = 0;
    float held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float f = f0 + (f1 - f0) * (t / length);
        const double previous = phase;
        // Phase is accumulated, not computed from t, so a sweep bends without jumps. It advances
        // by at most half a cycle, so a wrap shows as a drop below previous.
        phase += f / sampleRate;
        phase -= std::floor(phase);
        float v = 0;
        switch (note.wave) {
            case SoundRecipe::Wave::Sine:
                v = static_cast<float>(std::sin(2 * std::numbers::pi * phase));
                break;
            case SoundRecipe::Wave::Square:
                v = phase < 0.5 ? 1.0f : -1.0f;
                break;
            case SoundRecipe::Wave::Triangle:
                // Runs from 1 at phase 0 through 0 at 0.25 to -1 at 0.5, and back.
                v = static_cast<float>(4 * std::abs(phase - 0.5) - 1);
                break;
            case SoundRecipe::Wave::Noise:
                // A new random level every cycle: the frequency colours the
                // noise from a rumble to a hiss.
                if (i == 0 || phase < previous) {
                    rng ^= rng << 13;
                    rng ^= rng >> 17;
                    rng ^= rng << 5;
                    held = static_cast<float>(rng) / 4294967295.0f * 2 - 1;
                }
                v = held;
                break;
        }
        float env = 1;
        if (attack > 0 && t < attack)
            env = t / attack;
        const float untilEnd = length - t;
        if (release > 0 && untilEnd < release)
            env = std::min(env, untilEnd / release);
        out[i] = v * env * volume;
    }
}

}  // namespace

std::vector<float> synthesiseClip(const AudioClip& clip, int sampleRate) {
    const float length = std::clamp(finiteOr(clip.length, 0), 0.0f, 60.0f);
    const auto total = static_cast<std::size_t>(std::lround(length * sampleRate));
    std::vector<float> samples(total, 0.0f);
    const std::uint32_t seed = nameHash(clip.name);

    std::vector<SoundRecipe> notes = clip.recipe;
    if (notes.empty()) {
        SoundRecipe note;
        // A seed of 1234 gives 330 + 34 = 364 Hz; the range is 330 to 929.
        note.frequency = note.frequencyEnd = 330.0f + static_cast<float>(seed % 600);
        notes.push_back(note);
    }
    const std::size_t n = notes.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Neighbouring slices share a bound, so rounding leaves no gap: 10 samples over 3 notes
        // split as 0-3, 3-6 and 6-10.
        const std::size_t begin = total * k / n, end = total * (k + 1) / n;
        renderNote(notes[k], seed + static_cast<std::uint32_t>(k) * 7919u, sampleRate,
                   samples.data() + begin, end - begin);
    }
    return samples;
}

}  // namespace engine::sdl
