// Scene files: a scene's objects, transforms and configured component fields
// as JSON data (format in docs/scene-format.md).
//
// Loading runs in stages so that a bad file never leaves half a scene behind:
//   parseScene    text -> SceneDescription; checks the shape of the file, the
//                 component type names, field names, layers and transforms
//   checkScene    builds the description in a scratch world, so field values,
//                 references and asset names are proven before anything in the
//                 real world is touched
//   buildScene    creates every object and component with lifecycle steps held
//                 back, then sets every field (all objects exist by then, so
//                 references resolve); on any error it removes what it made
//   activateScene runs every awake of the scene, then every onEnable
// Every error names the file, the object (path from a scene root), the
// component and the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/text_file.h"
#include "platform/json/internal/json_text.h"
#include "platform/scene/fwd.h"
#include "platform/scene/type_registry.h"

namespace engine {

// Components on one object of a scene file (the shipped rooms use at most
// four): each one is built, checked and drawn, so an object is bounded.
// Objects nest at most as deep as the JSON reader lets lists and objects
// nest (kMaxJsonDepth), some thirty levels of children.
inline constexpr std::size_t kMaxComponentsPerObject = 64;

struct ComponentDescription {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Json fields = Json::object();  // field name -> value, in file order
    int sameTypeIndex = 0;         // 0 for the first of its type on the object
};

struct SceneObjectDescription {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position;
    Vec3 rotation;  // Euler degrees
    Vec3 scale{1, 1, 1};
    std::vector<ComponentDescription> components;
    // A rig asset whose bones and meshes are built under the object, before
    // its own children (render/rig.h); empty for none.
    std::string rig;
    std::vector<SceneObjectDescription> children;
};

struct SceneDescription {
    std::string file;  // as named in errors
    std::vector<SceneObjectDescription> roots;
};

// Reads scene text. `file` is only used to name the file in errors.
LoadErrors parseScene(std::string_view text, const std::string& file, const TypeRegistry& types,
                      SceneDescription& out);
// Reads the file at `path`; errors name it as `displayName`.
LoadErrors parseSceneFile(const std::filesystem::path& path, const std::string& displayName,
                          const TypeRegistry& types, SceneDescription& out);

// Builds the scene in `scratch`, an empty world of its own (so that whatever
// the components do when they join a world stays out of the live scene), and
// reports what would go wrong. SceneManager::check provides the scratch world.
LoadErrors checkScene(const SceneDescription& scene, const TypeRegistry& types,
                      const AssetDatabase& assets, World& scratch);

struct SceneBuild {
    std::vector<std::uint64_t> roots;  // object ids, in file order
    LoadErrors errors;                 // when not empty, nothing was kept
};
// Creates the objects in `world` without running any lifecycle step. Must not
// be called while the world is already building in batch mode.
SceneBuild buildScene(World& world, const SceneDescription& scene, const AssetDatabase& assets);
// Awake then onEnable over each root's subtree, roots in file order. Roots
// that lifecycle code of an earlier root has destroyed are skipped.
void activateScene(World& world, const std::vector<std::uint64_t>& roots);

// parse + check + build + activate into `world`, adding to what is there
// (tests and tools; scene changes go through SceneManager).
LoadErrors loadSceneText(World& world, std::string_view text, const std::string& file,
                         const AssetDatabase& assets, std::vector<std::uint64_t>* roots = nullptr);

}  // namespace engine
