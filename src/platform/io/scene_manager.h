// Scene changes: the build list (number <-> name), the content folder, and
// loads that take effect after a frame.
//
//   loadScene(number)      applied at the end of the current frame (or of the
//                          next frame when asked between frames)
//   loadSceneAsync(name)   applied at the end of the first frame that begins
//                          after the request, so the asking frame and one more
//                          frame still run in the old scene
//   loadNow(name)          at once, outside a frame (the runner's first scene)
// The latest request replaces an earlier pending one. An unknown name or
// number is logged and changes nothing. A scene file is parsed and checked
// in full before the current scene is cleared, so a bad file leaves the
// current scene in place (with its errors in the log). Objects kept with
// dontDestroyOnLoad survive; each load is recorded as a "scene.load" event.
//
// Content layout: <content>/build.json ({"scenes": [...]}),
// <content>/scenes/<name>.json, <content>/assets/*.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/load_errors.h"
#include "platform/io/fwd.h"
#include "platform/scene/asset.h"
#include "platform/scene/fwd.h"

namespace engine {

class SceneManager {
  public:
    // Runs `use` on a fresh, empty world that is gone afterwards. The world
    // that owns this manager provides it: scenes are checked in one.
    using ScratchWorld = std::function<void(const std::function<void(World&)>& use)>;

    SceneManager(World& world, ScratchWorld scratch);
    ~SceneManager();

    // Frame step 12.
    void applyPending();

    // Reads build.json (when present) and every asset file; returns (and logs)
    // what was wrong. Assets loaded before are replaced.
    LoadErrors setContentDirectory(std::filesystem::path dir);
    const std::filesystem::path& contentDirectory() const { return content_; }
    AssetDatabase& assets() { return assets_; }
    const AssetDatabase& assets() const { return assets_; }

    void setBuildList(std::vector<std::string> scenes) { build_ = std::move(scenes); }
    const std::vector<std::string>& buildList() const { return build_; }
    int sceneCount() const { return static_cast<int>(build_.size()); }
    // -1 when the name is not in the build list.
    int buildIndexOf(const std::string& name) const;

    void loadScene(int number);
    void loadSceneAsync(const std::string& name);
    LoadErrors loadNow(const std::string& name);
    bool loadPending() const { return pending_.has_value(); }

    // Empty before the first load.
    const std::string& activeSceneName() const { return active_; }
    int activeSceneBuildIndex() const { return buildIndexOf(active_); }

    std::filesystem::path scenePath(const std::string& name) const;
    // The scenes there are: the build list's in its order, then the other
    // files of <content>/scenes/ by name (what a runner offers to choose from).
    std::vector<std::string> sceneNames() const;
    // Builds `scene` in a scratch world with the world's type registry and
    // reports what would go wrong there (nothing of it reaches this world).
    LoadErrors check(const SceneDescription& scene, const AssetDatabase& assets) const;

  private:
    struct Pending {
        std::string name;
        std::uint64_t notBeforeFrame = 0;  // applied once frameCount reaches this
    };
    void request(std::string name, std::uint64_t notBeforeFrame);
    LoadErrors load(const std::string& name);

    World& world_;
    ScratchWorld scratch_;
    std::filesystem::path content_ = "content";
    AssetDatabase assets_;
    std::vector<std::string> build_;
    std::optional<Pending> pending_;
    std::string active_;
};

// A scene name becomes a file name: no path separators, control characters,
// or names that are only dots.
bool isValidSceneName(const std::string& name);

}  // namespace engine
