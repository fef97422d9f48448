// Clips made from recipes: each note of the recipe is a tone, a sweep or
// noise under a short attack/release envelope, and the notes play one after
// another over the clip's length. Synthesis is deterministic (the noise is
// seeded from the clip's name), so two runs produce the same samples.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine::sdl {

// Mono samples in [-1, 1] at `sampleRate`, clip.length seconds long. A clip
// with neither a file nor a recipe gets a short tone pitched from its name,
// so clips that nobody has designed yet still sound different.
std::vector<float> synthesiseClip(const AudioClip& clip, int sampleRate);

}  // namespace engine::sdl
