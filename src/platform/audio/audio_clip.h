// Audio clips: a sound file (WAV/OGG) or a recipe synthesised at load, so every
// clip named in content sounds distinct before real sound design exists.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/asset.h"

namespace engine {

struct SoundRecipe {
    enum class Wave { Sine, Square, Triangle, Noise };
    Wave wave = Wave::Sine;
    float frequency = 440;     // Hz at the start
    float frequencyEnd = 440;  // Hz at the end (a sweep when different)
    float attack = 0.01f;      // seconds
    float release = 0.05f;     // seconds
    float volume = 0.6f;       // 0..1
};

class AudioClip : public Asset {
  public:
    static constexpr const char* kKind = "clip";
    float length = 0.3f;              // seconds
    std::string file;                 // under the content folder; empty: use the recipe
    std::vector<SoundRecipe> recipe;  // layered notes played one after another
};

}  // namespace engine
