#include "platform/render/skinned_sprite_mesh.h"

#include "platform/render/sprite_renderer.h"

namespace engine {

Bounds SkinnedSpriteMesh::bounds() const {
    if (!sprite)
        return {transform().position(), {}};
    return spriteRectBounds(transform(), sprite->size, sprite->pivot, false);
}

}  // namespace engine
