// A rigged character part: a sprite deformed by bones. The model only keeps
// what sorting and hit tests need; bounds() is the undeformed sprite's box,
// placed like a sprite renderer's.
#pragma once

#include <memory>

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace engine {

class SkinnedSpriteMesh : public Renderer {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color;

    Bounds bounds() const override;
};

}  // namespace engine
