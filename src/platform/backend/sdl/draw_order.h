// What the painter draws, back to front: the render model's draw list with
// the particle systems merged into the world part by their own sorting layer
// and order (particle systems are components, not renderers, so the model's
// list leaves them out). Ties keep hierarchy order, as for renderers.
#pragma once

#include <vector>

#include "platform/render/render.h"

namespace engine {
class ParticleSystem;
class World;
}  // namespace engine

namespace engine::sdl {

struct PaintItem {
    DrawItem item;                              // unused for particles
    const ParticleSystem* particles = nullptr;  // set: a particle system
};

std::vector<PaintItem> paintOrder(World& world);

}  // namespace engine::sdl
