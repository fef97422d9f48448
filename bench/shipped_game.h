// The shipped game opened as a new process opens it, for the benchmarks that
// play the content folder: every class-wide field reset, then `scene` (empty:
// scene 0) with its saves in `data`.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game_types.h"
#include "session.h"

namespace bench {

// Null when the scene cannot open.
inline std::unique_ptr<Session> openShippedGame(const std::string& scene,
                                                const std::filesystem::path& data) {
    resetGameClassWideState();
    auto session = std::make_unique<Session>();
    SessionSetup setup;
    setup.content = LANTERN_CONTENT_DIR;
    setup.dataDirectory = data;
    setup.scene = scene;
    std::vector<std::string> warnings;
    if (!session->open(setup, warnings).empty())
        return nullptr;
    return session;
}

}  // namespace bench
