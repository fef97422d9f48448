/*
 * Decides which geometry a renderer shows and keeps its world-space vertices cached between
 * changes. bounds() and deformedVertices() both go through refresh(), which asks geometry() for
 * the mesh or the fallback rectangle and calls skinVertices() only when a cached input differs.
 * The caches are mutable members, so these const calls write shared state.
 */
#include "platform/render/skinned_sprite_mesh.h"

#include <algorithm>

#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace engine {

const SpriteMesh& SkinnedSpriteMesh::geometry() const {
    if (mesh && mesh.get() != badMesh_) {
        if (mesh.get() == checkedMesh_)
            return *mesh;
        std::string why = mesh->problem();
        if (why.empty()) {
            checkedMesh_ = mesh.get();
            return *mesh;
        }
        badMesh_ = mesh.get();
        world().log(world().pathOf(gameObject()) + ": SkinnedSpriteMesh mesh \"" + mesh->name +
                    "\" cannot be drawn (" + why + "); the sprite's rectangle is drawn instead");
    }
    if (quadFor_ != sprite.get() || (quad_.vertices.empty() && sprite)) {
        quadFor_ = sprite.get();
        quad_ = sprite ? spriteQuadMesh(sprite->size, sprite->pivot) : SpriteMesh{};
        // quad_ is refilled in place and keeps its address, so the skinnedFrom_ pointer test can't
        // notice a new rectangle; clearing valid_ forces the next skinning.
        valid_ = false;
    }
    return quad_;
}

void SkinnedSpriteMesh::refresh() const {
    const SpriteMesh& geo = geometry();
    // Nothing anywhere has moved since the last look.
    if (valid_ && skinnedFrom_ == &geo && epoch_ == Transform::epoch())
        return;
    // Stored before the poses are compared, so movement elsewhere in the scene costs one
    // comparison and later calls return early until the epoch changes again.
    epoch_ = Transform::epoch();

    const Affine2 self = worldAffine(transform());
    std::vector<Affine2> poses;
    if (geo.skinned()) {
        poses.reserve(geo.bindPoses.size());
        for (std::size_t j = 0; j < geo.bindPoses.size(); ++j) {
            const Transform* bone = j < bones.size() ? bones[j].get() : nullptr;
            // A missing bone holds its vertices on this object, as if rigid.
            poses.push_back(bone ? worldAffine(*bone) * geo.bindPoses[j] : self);
        }
    }
    // A skinned mesh ignores self_ here, because an object pose that matters, through a missing
    // bone, is already in poses.
    const bool moved = geo.skinned() ? poses != poses_ : !(self == self_);
    if (valid_ && skinnedFrom_ == &geo && !moved)
        return;
    self_ = self;
    poses_ = std::move(poses);
    skinnedFrom_ = &geo;
    valid_ = true;
    skinVertices(geo, poses_, self_, deformed_);
    ++skinCount_;
}

const std::vector<Vec2>& SkinnedSpriteMesh::deformedVertices() const {
    refresh();
    return deformed_;
}

Bounds SkinnedSpriteMesh::bounds() const {
    const std::vector<Vec2>& v = deformedVertices();
    const float z = transform().position().z;
    if (v.empty())
        return {transform().position(), {}};
    Vec2 lo = v.front(), hi = v.front();
    for (const Vec2& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Bounds::fromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

}  // namespace engine
