/*
 * Works out rest poses from a rig's bone list and builds the rig's objects in a scene. Both bones
 * and meshes refer to bones by index, so the list's order is what ties parents, mesh slots and the
 * returned objects together.
 */
#include "platform/render/rig.h"

#include "platform/render/skinned_sprite_mesh.h"
#include "platform/scene/world.h"

namespace engine {

int Rig::boneIndex(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

Affine2 Rig::restPose(int index) const {
    Affine2 pose;
    // Parents come first, so the walk up ends at a top bone.
    for (int i = index; i >= 0 && static_cast<std::size_t>(i) < bones.size();
         i = bones[std::size_t(i)].parent) {
        const RigBone& b = bones[std::size_t(i)];
        // Each parent is multiplied on the left, so bone 2 under 1 under 0 gives T0 * T1 * T2. An
        // index outside the list skips the loop and returns the starting pose.
        pose = Affine2::trs(b.position.xy(), b.rotation, b.scale.xy()) * pose;
    }
    return pose;
}

std::vector<GameObject*> buildRig(World& world, const Rig& rig, GameObject& root) {
    std::vector<GameObject*> made;
    made.reserve(rig.bones.size());
    for (const RigBone& b : rig.bones) {
        // made holds only the bones built so far, so a parent must come before its children in the
        // rig.
        Transform* parent =
            b.parent < 0 ? &root.transform() : &made[std::size_t(b.parent)]->transform();
        GameObject& o = world.createObject(b.name, parent);
        o.transform().setLocalPosition(b.position);
        o.transform().setLocalEulerAngles({0, 0, b.rotation});
        o.transform().setLocalScale(b.scale);
        made.push_back(&o);
    }

    GameObject& meshes = world.createObject(Rig::kMeshesObject, &root.transform());
    std::vector<GameObject*> outfits;
    auto addMesh = [&](const RigMesh& m, GameObject& parent) {
        auto& r = world.createObject(m.name, &parent.transform()).addComponent<SkinnedSpriteMesh>();
        r.sprite = m.sprite;
        r.mesh = m.mesh;
        r.color = m.color;
        r.sortingOrder = m.sortingOrder;
        // Slot order is kept, as slot i of the mesh must find its bone at r.bones[i].
        for (int bone : m.bones)
            r.bones.emplace_back(made[std::size_t(bone)]->transform());
    };
    for (const RigMesh& m : rig.meshes)
        if (m.outfit < 0)
            addMesh(m, meshes);
    for (std::size_t k = 0; k < rig.outfits.size(); ++k) {
        GameObject& outfit = world.createObject(rig.outfits[k], &meshes.transform());
        outfit.setActive(k == 0);
        for (const RigMesh& m : rig.meshes)
            if (m.outfit == static_cast<int>(k))
                addMesh(m, outfit);
    }
    return made;
}

}  // namespace engine
