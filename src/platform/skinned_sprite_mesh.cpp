/*
 * Computes bounds from the sprite's size and pivot, or a default extent at the object's position
 * without one.
 */
#include "platform/skinned_sprite_mesh.h"

#include "platform/sprite_renderer.h"

namespace engine {

Bounds SkinnedSpriteMesh::bounds() const {
    if (!sprite)
        return {transform().position(), {}};
    return spriteRectBounds(transform(), sprite->size, sprite->pivot, false);
}

}  // namespace engine
