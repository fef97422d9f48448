// A run of the shipped game for the tests under tests/app: every component
// type, the real content folder, and a data folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "activities/bathroom/bathroom_types.h"
#include "activities/dining/dining_types.h"
#include "activities/drawing/drawing_types.h"
#include "activities/dressup/dressup_types.h"
#include "activities/gifts/gift_types.h"
#include "activities/kitchen/kitchen_types.h"
#include "activities/robots/robot_types.h"
#include "characters/character_types.h"
#include "core/core_types.h"
#include "game_types.h"
#include "persistence/persistence_types.h"
#include "services/service_types.h"
#include "session.h"
#include "shell/shell_types.h"

namespace lantern::testing {

// What a new process starts from (game_types.h names every module's reset).
inline void resetGameClassWideState() {
    ::resetGameClassWideState();
}

class GameTest : public ::testing::Test {
  protected:
    GameTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        data = std::filesystem::temp_directory_path() /
               ("lantern-app-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
    }
    ~GameTest() override {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        resetGameClassWideState();
    }
    // A new process's run, starting on `scene` (empty: scene 0).
    std::string open(const std::string& scene = "") {
        session.reset();
        resetGameClassWideState();
        session = std::make_unique<Session>();
        SessionSetup setup;
        setup.content = LANTERN_CONTENT_DIR;
        setup.dataDirectory = data;
        setup.scene = scene;
        std::vector<std::string> warnings;
        std::string why = session->open(setup, warnings);
        for (const auto& w : warnings)
            ADD_FAILURE() << w;
        return why;
    }
    engine::World& world() { return session->world(); }

    std::filesystem::path data;
    std::unique_ptr<Session> session;
};

}  // namespace lantern::testing
