// One run of the game: the component types, the world, and the content and
// first scene loaded into it. Hosts step it; the runner dumps it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/frame_input.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

struct SessionSetup {
    std::filesystem::path content;
    std::optional<std::filesystem::path> dataDirectory;
    // A scene name, or its number in the build list; empty: scene 0.
    std::string scene;
    bool echoLog = false;
};

class Session {
  public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads the content and the first scene. Returns an empty string, else
    // why the run cannot start (one line). Content problems that do not stop
    // the scene (a bad asset nobody uses) end up in `warnings`.
    std::string open(const SessionSetup& setup, std::vector<std::string>& warnings);

    // The scenes of a content folder (the build list's first, numbered from
    // 0), for --help; empty when the folder has none.
    std::vector<std::string> sceneNames(const std::filesystem::path& content);

    void step(const engine::FrameInput& frame) { world_->step(frame); }
    engine::World& world() { return *world_; }
    std::string sceneName() const;
    std::string dump();

  private:
    engine::TypeRegistry types_;  // declared first: outlives the world
    std::unique_ptr<engine::World> world_;
};
