/*
 * Changes the scene of a world: it turns scene numbers and names into files, holds at most one
 * request until its frame comes, and swaps the old scene for the new one. setContentDirectory
 * fills the build list and the assets that later loads use. loadScene and loadSceneAsync record a
 * request, applyPending takes it up once the frame count is reached, and loadNow goes straight to
 * load. There the file is parsed and tried in a scratch world before the real one is cleared.
 */
#include "platform/io/scene_manager.h"

#include <algorithm>

#include "platform/base/quoting.h"
#include "platform/io/asset_files.h"
#include "platform/io/scene_file.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// Takes the list over as a whole or not at all: on any error `out` keeps what it held. Bad entries
// are collected, so one call reports them together.
LoadErrors readBuildList(const std::filesystem::path& file, std::vector<std::string>& out) {
    const std::string shown = "build.json";
    std::string text, why;
    if (!readTextFile(file, text, &why))
        return {shown + ": " + why};
    Json doc;
    LoadErrors errors = parseJsonText(text, shown, doc);
    if (!errors.empty())
        return errors;
    // find is asked only of an object; for anything else the shape test below reports the problem.
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
        return {shown + ": expected {\"scenes\": [\"FirstScene\", ...]}"};
    for (auto& [key, value] : doc.items())
        if (key != "scenes")
            errors.push_back(shown + ": unknown key " + inQuotes(key));
    std::vector<std::string> list;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        const std::string where = shown + ": scene " + std::to_string(i) + ": ";
        if (!s.is_string() || !isValidSceneName(s.get<std::string>())) {
            errors.push_back(where + "expected a scene name, got " + describeJson(s));
        } else if (std::find(list.begin(), list.end(), s.get<std::string>()) != list.end()) {
            // buildIndexOf stops at the first match, so a second entry of the same name would have
            // a number that no lookup by name gives back.
            errors.push_back(where + inQuotes(s.get<std::string>()) + " is listed twice");
        } else {
            list.push_back(s.get<std::string>());
        }
    }
    if (errors.empty())
        out = std::move(list);
    return errors;
}

}  // namespace

bool isValidSceneName(const std::string& name) {
    // The search for a character other than a dot fails for "..", which is refused, and succeeds
    // for "a.b", which passes.
    if (name.empty() || name.find_first_not_of('.') == std::string::npos)
        return false;
    // As unsigned char, the bytes of a UTF-8 name from 0x80 up pass the test against 0x20; as
    // signed values they would be negative and refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

SceneManager::SceneManager(World& world, ScratchWorld scratch)
    : world_(world), scratch_(std::move(scratch)) {}

SceneManager::~SceneManager() = default;

LoadErrors SceneManager::setContentDirectory(std::filesystem::path dir) {
    // The new folder is kept even when it does not exist; the assets and the build list then stay
    // as they were.
    content_ = std::move(dir);
    LoadErrors errors;
    std::error_code ec;
    if (!std::filesystem::is_directory(content_, ec)) {
        errors.push_back("content folder " + content_.string() + " not found");
    } else {
        // A folder without build.json, or with a bad one, leaves the earlier build list in force.
        if (std::filesystem::exists(content_ / "build.json", ec))
            errors = readBuildList(content_ / "build.json", build_);
        // Emptied first, so that nothing from an earlier folder is left among the new assets.
        assets_ = AssetDatabase{};
        for (auto& e : loadAssetDirectory(content_ / "assets", assets_))
            errors.push_back(std::move(e));
    }
    for (auto& e : errors)
        world_.log("content: " + e);
    return errors;
}

int SceneManager::buildIndexOf(const std::string& name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

std::filesystem::path SceneManager::scenePath(const std::string& name) const {
    return content_ / "scenes" / (name + ".json");
}

std::vector<std::string> SceneManager::sceneNames() const {
    namespace fs = std::filesystem;
    std::vector<std::string> names = build_;
    std::vector<std::string> others;
    std::error_code ec;
    // A missing scenes folder sets ec, so the loop ends at once and the build list alone is
    // returned.
    for (fs::directory_iterator it(content_ / "scenes", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string name = file.stem().string();
        if (file.extension() == ".json" && it->is_regular_file(ec) && isValidSceneName(name) &&
            std::find(names.begin(), names.end(), name) == names.end())
            others.push_back(name);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(others.begin(), others.end());
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

void SceneManager::request(std::string name, std::uint64_t notBeforeFrame) {
    // Asking again for the same name logs nothing but still takes the new frame number.
    if (pending_ && pending_->name != name)
        world_.log("scene: " + inQuotes(name) + " replaces the pending load of " +
                   inQuotes(pending_->name));
    pending_ = Pending{std::move(name), notBeforeFrame};
}

void SceneManager::loadScene(int number) {
    if (number < 0 || number >= sceneCount()) {
        world_.log("scene: no scene number " + std::to_string(number) + " (the build list has " +
                   std::to_string(sceneCount()) + "); the current scene stays");
        return;
    }
    const std::uint64_t frame = world_.time().frameCount();
    // A request made inside frame 10 may be applied at frame 10; one made between frames with the
    // count at 10 waits for 11.
    request(build_[static_cast<std::size_t>(number)], world_.inFrame() ? frame : frame + 1);
}

void SceneManager::loadSceneAsync(const std::string& name) {
    if (buildIndexOf(name) < 0) {
        world_.log("scene: no scene named " + inQuotes(name) +
                   " in the build list; the current scene stays");
        return;
    }
    request(name, world_.time().frameCount() + 1);
}

LoadErrors SceneManager::loadNow(const std::string& name) {
    if (world_.inFrame()) {
        std::string e =
            "scene: loadNow(" + inQuotes(name) + ") called inside a frame; use loadScene";
        world_.log(e);
        return {e};
    }
    // The name need not be in the build list here, only be fit for a file name. A pending request
    // is left in place.
    if (!isValidSceneName(name)) {
        std::string e = "scene: " + inQuotes(name) + " is not a scene name";
        world_.log(e);
        return {e};
    }
    return load(name);
}

void SceneManager::applyPending() {
    if (!pending_ || world_.time().frameCount() < pending_->notBeforeFrame)
        return;
    // The request is taken out before loading because awake code of the new scene may ask for
    // another scene. Resetting afterwards would drop that new request.
    std::string name = std::move(pending_->name);
    pending_.reset();
    load(name);
}

LoadErrors SceneManager::check(const SceneDescription& scene, const AssetDatabase& assets) const {
    const TypeRegistry* types = world_.types();
    if (!types)
        return {scene.file + ": no component types registered with the world"};
    LoadErrors errors;
    // The lambda fills errors while the scratch world exists, so scratch_ has to run it before
    // returning.
    scratch_([&](World& scratch) { errors = checkScene(scene, *types, assets, scratch); });
    return errors;
}

LoadErrors SceneManager::load(const std::string& name) {
    const std::string shown = "scenes/" + name + ".json";
    LoadErrors errors;
    SceneDescription scene;
    const TypeRegistry* types = world_.types();
    if (!types) {
        errors.push_back(shown + ": no component types registered with the world");
    } else {
        errors = parseSceneFile(scenePath(name), shown, *types, scene);
        if (errors.empty())
            errors = check(scene, assets_);
    }
    if (!errors.empty()) {
        world_.log("scene: cannot load " + inQuotes(name) + "; staying in " + inQuotes(active_) +
                   " (" + std::to_string(errors.size()) + " errors)");
        for (auto& e : errors)
            world_.log("scene: " + e);
        return errors;
    }
    // From here on there is no return to the old scene, so every check that can fail beforehand
    // comes above this line.
    world_.clearScene();
    SceneBuild build = buildScene(world_, scene, assets_);
    if (!build.errors.empty()) {
        // The check passed, so only components that build differently each
        // time get here; the old scene is gone and nothing replaces it.
        active_.clear();
        for (auto& e : build.errors)
            world_.log("scene: " + e);
        return build.errors;
    }
    // Set before activateScene, so awake and onEnable code that asks for the active scene gets the
    // new name, and the load event precedes those that this code adds.
    active_ = name;
    world_.events().add(world_.time().unscaledTime(), "scene.load", name);
    activateScene(world_, build.roots);
    return {};
}

}  // namespace engine
