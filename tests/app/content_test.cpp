// The town as shipped in content/: the scene list, every scene loading, and
// every door and back key leading to a scene of the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"
#include "platform/io/scene_manager.h"
#include "shell/back_button_script.h"
#include "shell/door_scripts.h"

namespace lantern::testing {
namespace {

using ::testing::IsEmpty;

TEST_F(GameTest, TheSceneListHasTheTownsFixedNumbers) {
    ASSERT_EQ(open(), "");
    EXPECT_EQ(session->sceneName(), "1.MainScene");
    const std::vector<std::string>& list = world().scenes().buildList();
    const std::vector<std::string> fixed = {
        "1.MainScene", "LoadingSplash", "2.SelectionScene", "LivingRoom",   "Bedroom",
        "DressUp",     "RobotFactory",  "CarShowroom",      "GroceryStore", "RocketStation"};
    ASSERT_GE(list.size(), fixed.size());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 10), fixed);
    EXPECT_NE(std::find(list.begin(), list.end(), "LoadingScene"), list.end());
}

TEST_F(GameTest, EverySceneLoadsAndEveryWayOutLeadsToAListedScene) {
    ASSERT_EQ(open(), "");
    const std::vector<std::string> list = world().scenes().buildList();
    auto listed = [&](const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const std::string& name : list) {
        SCOPED_TRACE(name);
        ASSERT_EQ(open(name), "");
        for (DoorScripts* door : world().findObjectsOfType<DoorScripts>(true))
            EXPECT_TRUE(listed(door->nextSceneName)) << door->nextSceneName;
        for (BackButtonScript* key : world().findObjectsOfType<BackButtonScript>(true))
            EXPECT_TRUE(listed(key->goToSceneName)) << key->goToSceneName;
        for (int i = 0; i < 3; ++i)
            session->step({});
        EXPECT_EQ(session->sceneName(), name);
    }
}

}  // namespace
}  // namespace lantern::testing
