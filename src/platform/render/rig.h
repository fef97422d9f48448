// Rigs: a character's skeleton and skinned parts as one asset, built into a
// scene as ordinary objects.
//
// A rig lists bones (a hierarchy of transforms in their rest pose), meshes
// (skinned sprite meshes over sprites, weighted to bones) and outfits (named
// sets of meshes of which one is shown at a time). Scene files ask for one
// with `"rig": NAME` on an object; the loader then builds, under it:
//
//   <object>
//     <bones>            the rig's top bones, each with its subtree
//     SpriteMeshes
//       <meshes>         the meshes that belong to no outfit, in rig order
//       <outfit>         one object per outfit (the first active), holding
//         <meshes>       that outfit's meshes
//
// before the object's own children, so the scene can name any bone or mesh
// by path. The rig's space is the object's own: mesh vertices and bind poses
// are given there, at the rest pose.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mesh.h"
#include "platform/scene/asset.h"

namespace engine {

class GameObject;
class World;

struct RigBone {
    std::string name;
    int parent = -1;     // index of an earlier bone, or -1 for a top bone
    Vec3 position;       // local, at rest
    float rotation = 0;  // local degrees about z, at rest
    Vec3 scale{1, 1, 1};
};

struct RigMesh {
    std::string name;
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<const SpriteMesh> mesh;
    std::vector<int> bones;  // rig bone of each of the mesh's bone slots
    int sortingOrder = 0;
    Color color;
    int outfit = -1;  // index into outfits, or -1
};

class Rig : public Asset {
  public:
    static constexpr const char* kKind = "rig";
    // The name of the object that holds the meshes.
    static constexpr const char* kMeshesObject = "SpriteMeshes";

    std::vector<RigBone> bones;  // parents before children
    std::vector<RigMesh> meshes;
    std::vector<std::string> outfits;

    int boneIndex(const std::string& name) const;
    // Bone `index`'s rest pose in rig space.
    Affine2 restPose(int index) const;
};

// Builds the rig's objects under `root` (see above) and returns the objects
// made for its bones, in rig order.
std::vector<GameObject*> buildRig(World& world, const Rig& rig, GameObject& root);

}  // namespace engine
