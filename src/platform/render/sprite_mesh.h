// The triangle mesh of a skinned sprite: vertices over the sprite's picture,
// triangles, and per vertex up to four (bone, weight) pairs with the bones'
// bind poses. Meshes are immutable assets, shared by every copy of a rig.
//
// Linear blend skinning puts vertex v at  Σ w_j · B_j · P_j · v,  where B_j
// is bone j's world pose now and P_j its bind pose: the map from mesh space
// into bone j's own space as the rig was drawn. A mesh without weights is
// rigid: its vertices follow the mesh object's own transform.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/base/affine2.h"
#include "platform/base/math.h"
#include "platform/scene/asset.h"

namespace engine {

class Transform;

struct BoneWeight {
    int bone = 0;  // index into the mesh's bind poses and the renderer's bones
    float weight = 0;
};

// Up to four influences; `count` of them are used and they add up to 1.
struct VertexWeights {
    static constexpr int kMax = 4;
    std::array<BoneWeight, kMax> influences{};
    int count = 0;
};

class SpriteMesh : public Asset {
  public:
    static constexpr const char* kKind = "spritemesh";

    std::vector<Vec2> vertices;          // mesh space, world units at scale 1
    std::vector<Vec2> uvs;               // the sprite's unit square, v up, one per vertex
    std::vector<int> triangles;          // three vertex indices each
    std::vector<VertexWeights> weights;  // one per vertex, or none: rigid
    std::vector<Affine2> bindPoses;      // one per bone

    bool skinned() const { return !weights.empty(); }
    // What is wrong with the data (sizes that disagree, an index out of
    // range, weights that do not add up), or an empty string.
    std::string problem() const;
};

// A sprite's own rectangle as a mesh: the pivot at the origin, two triangles.
SpriteMesh spriteQuadMesh(Vec2 size, Vec2 pivot);

// Keeps the strongest four of `influences`, drops non-positive ones and
// scales the rest to add up to 1. An empty result means "no weights".
VertexWeights normalizedWeights(std::vector<BoneWeight> influences);

// The world pose of `t` as an affine map of its local xy plane, computed as
// the transform places points (one walk up the chain).
Affine2 worldAffine(const Transform& t);

// Linear blend skinning of every vertex. `skin[j]` is B_j · P_j for bone j;
// `rigid` places vertices without weights (and influences of bones that are
// not in `skin`). Writes one world point per vertex into `out`.
void skinVertices(const SpriteMesh& mesh, std::span<const Affine2> skin, const Affine2& rigid,
                  std::vector<Vec2>& out);

}  // namespace engine
