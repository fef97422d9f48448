// A sprite drawn through a triangle mesh that bones deform: the renderer of
// rigged characters.
//
// `mesh` gives the triangles over the sprite's picture, the per-vertex bone
// weights and the bind poses; `bones` are the scene transforms that move it,
// in the order the mesh's weights number them. Without a mesh the sprite's
// own rectangle is drawn, placed like a simple sprite renderer's; a mesh
// without weights is rigid on this object's transform.
//
// The deformed vertices are worked out when asked for (drawing, bounds) and
// kept: they are skinned again only when a bone (or, for rigid meshes, this
// object) has moved since. bounds() is the box around the deformed mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/affine2.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mesh.h"
#include "platform/scene/handle.h"

namespace engine {

class Transform;

class SkinnedSpriteMesh : public Renderer {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color;
    std::shared_ptr<const SpriteMesh> mesh;
    std::vector<Ref<Transform>> bones;

    // The mesh drawn: `mesh`, or the sprite's rectangle without one (or when
    // `mesh` is unusable, which is logged once).
    const SpriteMesh& geometry() const;
    // World positions of the geometry's vertices as the bones stand now.
    const std::vector<Vec2>& deformedVertices() const;
    Bounds bounds() const override;

    // How many times the vertices were skinned (tests and benchmarks).
    std::uint64_t skinCount() const { return skinCount_; }

  private:
    void refresh() const;

    mutable SpriteMesh quad_;
    mutable const Sprite* quadFor_ = nullptr;
    mutable const SpriteMesh* checkedMesh_ = nullptr;  // found usable
    mutable const SpriteMesh* badMesh_ = nullptr;      // logged as unusable
    mutable std::vector<Vec2> deformed_;
    mutable std::vector<Affine2> poses_;  // bone world poses at the last skinning
    mutable Affine2 self_;                // this object's world pose then
    mutable const SpriteMesh* skinnedFrom_ = nullptr;
    mutable std::uint64_t epoch_ = 0;
    mutable bool valid_ = false;
    mutable std::uint64_t skinCount_ = 0;
};

}  // namespace engine
