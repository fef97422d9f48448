/*
 * Checks mesh data, builds rectangle meshes and weights, and turns transforms into the affine maps
 * that place vertices. A mesh should pass problem() before skinVertices() sees it, since skinning
 * indexes weights by vertex and trusts each count without checking. worldAffine() supplies the
 * maps: the caller multiplies a bone's map by its bind pose for skinned meshes, or passes the
 * object's map alone for rigid ones.
 */
#include "platform/render/sprite_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"

namespace engine {

namespace {
constexpr float kWeightSlack = 1e-3f;
constexpr int kMaxDepth = 256;
}  // namespace

// Returns the first fault found. Sizes are compared before any element is read, so later loops
// stay in range. A mesh without weights passes before its bind poses are looked at, as rigid
// drawing doesn't use them.
std::string SpriteMesh::problem() const {
    const std::size_t n = vertices.size();
    if (uvs.size() != n)
        return std::to_string(n) + " vertices but " + std::to_string(uvs.size()) + " uvs";
    if (triangles.size() % 3 != 0)
        return "triangles must come in threes of vertex indices";
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= n)
            return "triangle " + std::to_string(i / 3) + " names vertex " +
                   std::to_string(triangles[i]) + " of " + std::to_string(n);
    if (weights.empty())
        return {};
    if (weights.size() != n)
        return std::to_string(n) + " vertices but " + std::to_string(weights.size()) +
               " weight lists";
    for (std::size_t v = 0; v < n; ++v) {
        const VertexWeights& w = weights[v];
        if (w.count < 1 || w.count > VertexWeights::kMax)
            return "vertex " + std::to_string(v) + " has " + std::to_string(w.count) +
                   " influences (1 to 4)";
        float sum = 0;
        for (int k = 0; k < w.count; ++k) {
            const BoneWeight& bw = w.influences[std::size_t(k)];
            if (bw.bone < 0 || static_cast<std::size_t>(bw.bone) >= bindPoses.size())
                return "vertex " + std::to_string(v) + " names bone " + std::to_string(bw.bone) +
                       " of " + std::to_string(bindPoses.size());
            // Written as a negation so that NaN, which fails every comparison, is refused too.
            if (!(bw.weight >= 0))
                return "vertex " + std::to_string(v) + " has a negative weight";
            sum += bw.weight;
        }
        if (std::abs(sum - 1) > kWeightSlack)
            return "the weights of vertex " + std::to_string(v) + " add up to " +
                   std::to_string(sum) + ", not 1";
    }
    for (const Affine2& p : bindPoses)
        if (!p.finite() || p.determinant() == 0)
            return "a bind pose is not an invertible map";
    return {};
}

SpriteMesh spriteQuadMesh(Vec2 size, Vec2 pivot) {
    SpriteMesh m;
    // Puts the pivot at the origin: size (2, 4) with pivot (0.5, 0) spans x from -1 to 1 and y
    // from 0 to 4.
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    m.vertices = {{x0, y0}, {x0 + size.x, y0}, {x0 + size.x, y0 + size.y}, {x0, y0 + size.y}};
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// Weights 4, 2, 1, 1, 1 keep the first four, whose sum is 8, and become 0.5, 0.25, 0.125, 0.125.
// The stable sort lets equal weights keep their input order, so the cut is predictable. With
// nothing positive, count is 0 and the division is never reached.
VertexWeights normalizedWeights(std::vector<BoneWeight> influences) {
    std::erase_if(influences, [](const BoneWeight& w) { return !(w.weight > 0); });
    std::stable_sort(influences.begin(), influences.end(),
                     [](const BoneWeight& x, const BoneWeight& y) { return x.weight > y.weight; });
    VertexWeights out;
    out.count = static_cast<int>(std::min<std::size_t>(influences.size(), VertexWeights::kMax));
    float sum = 0;
    for (int k = 0; k < out.count; ++k)
        sum += influences[std::size_t(k)].weight;
    for (int k = 0; k < out.count; ++k) {
        out.influences[std::size_t(k)] = influences[std::size_t(k)];
        out.influences[std::size_t(k)].weight /= sum;
    }
    return out;
}

Affine2 worldAffine(const Transform& t) {
    // Filled from t upwards, so chain[0] is t and the last entry is the topmost transform; the
    // loop below reads it backwards.
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* p = &t; p && depth < kMaxDepth; p = p->parent())
        chain[depth++] = p;
    // Down from the root, as Transform::position / rotation / lossyScale do.
    Vec3 pos = chain[depth - 1]->localPosition();
    Quat rot = chain[depth - 1]->localRotation();
    Vec3 scale = chain[depth - 1]->localScale();
    for (int i = depth - 2; i >= 0; --i) {
        const Transform& c = *chain[i];
        // Must run before rot and scale take in this child, because a local position is measured
        // in its parent's frame. Under a parent at (10, 0), turned 90 degrees and scaled by 2,
        // local (1, 0) becomes (2, 0), then (0, 2), and lands at (10, 2).
        pos = pos + rot.rotate(c.localPosition().scaled(scale));
        rot = rot * c.localRotation();
        scale = scale.scaled(c.localScale());
    }
    // The images of the local x and y axes give the linear part of the map; their z is dropped.
    const Vec3 ex = rot.rotate({scale.x, 0, 0});
    const Vec3 ey = rot.rotate({0, scale.y, 0});
    return {ex.x, ex.y, ey.x, ey.y, pos.x, pos.y};
}

void skinVertices(const SpriteMesh& mesh, std::span<const Affine2> skin, const Affine2& rigid,
                  std::vector<Vec2>& out) {
    const std::size_t n = mesh.vertices.size();
    out.resize(n);
    if (!mesh.skinned()) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = rigid.apply(mesh.vertices[i]);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 v = mesh.vertices[i];
        const VertexWeights& w = mesh.weights[i];
        // Blend the maps first: one product per vertex instead of one per
        // influence.
        Affine2 m{0, 0, 0, 0, 0, 0};
        for (int k = 0; k < w.count; ++k) {
            const BoneWeight& bw = w.influences[std::size_t(k)];
            const Affine2& s = static_cast<std::size_t>(bw.bone) < skin.size()
                                   ? skin[std::size_t(bw.bone)]
                                   : rigid;
            // Weights adding up to 1 keep the blend a weighted average: two bones at 0.5 each,
            // with tx 0 and 4, give tx 2.
            m.a += s.a * bw.weight;
            m.b += s.b * bw.weight;
            m.c += s.c * bw.weight;
            m.d += s.d * bw.weight;
            m.tx += s.tx * bw.weight;
            m.ty += s.ty * bw.weight;
        }
        out[i] = m.apply(v);
    }
}

}  // namespace engine
