// The town as shipped in content/: the scene list, every scene loading, and
// every door and back key leading to a scene of the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app_fixture.h"
#include "core/interactable.h"
#include "core/placing_object_data.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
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

// A restore detaches a listed transform whose parent is not listed to the
// room's root. In the shipped rooms every parent link a saver keeps reaches up
// to the room, so a point stays its area's child and an area its furniture's.
TEST_F(GameTest, EveryLinkARoomSaverKeepsReachesUpToTheRoom) {
    ASSERT_EQ(open(), "");
    for (const std::string& name : std::vector<std::string>(world().scenes().buildList())) {
        ASSERT_EQ(open(name), "");
        for (StateSaverAndLoader* saver : world().findObjectsOfType<StateSaverAndLoader>(true)) {
            std::set<const engine::Transform*> listed;
            for (const auto& t : saver->arrayOfAllObjects)
                listed.insert(t.get());
            for (const engine::Transform* t : listed) {
                const engine::Transform* parent = t ? t->parent() : nullptr;
                EXPECT_TRUE(!parent || listed.count(parent))
                    << name << ": " << world().pathOf(t->gameObject())
                    << " would come back detached";
            }
        }
    }
}

// A child presses a prop where it is drawn: at the middle of its collider no
// other object's collider (a tap spot, a door, a piece of furniture) may come
// first, or the press goes there instead and the prop cannot be picked up.
TEST_F(GameTest, EveryDraggablePropIsWhatAPressAtItsMiddleFinds) {
    ASSERT_EQ(open(), "");
    auto within = [](const engine::Transform* t, const engine::Transform& top) {
        for (; t; t = t->parent())
            if (t == &top)
                return true;
        return false;
    };
    for (const std::string& name : std::vector<std::string>(world().scenes().buildList())) {
        ASSERT_EQ(open(name), "");
        for (int i = 0; i < 90; ++i)  // past the intros and a restore's second
            session->step({});
        for (Interactable* prop : world().findObjectsOfType<Interactable>(false)) {
            if (!prop->enabled() || !prop->isAllowToDrag || prop->isInert())
                continue;
            for (engine::Collider2D* own : prop->gameObject().getComponents<engine::Collider2D>()) {
                if (!own->enabled())
                    continue;
                const engine::Vec3 middle = own->bounds().center;
                const engine::Collider2D* found = world().physics().frontMostAt(middle.xy());
                ASSERT_NE(found, nullptr) << name << ": " << world().pathOf(prop->gameObject());
                // A drop area in front takes no press: the drag still starts.
                const bool area = found->gameObject().getComponent<PlacingObjectData>();
                EXPECT_TRUE(area || within(&found->transform(), prop->transform()))
                    << name << ": a press on " << world().pathOf(prop->gameObject()) << " finds "
                    << world().pathOf(found->gameObject());
            }
        }
    }
}

}  // namespace
}  // namespace lantern::testing
