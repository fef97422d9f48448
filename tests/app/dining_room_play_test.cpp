// The dining room as shipped: scripts/dining_room.txt played to its end (the
// juice poured and drunk, the table laid anew, the up sign to the house and
// the door back), and the scene refused, naming what is missing, when a piece
// its activities need is taken out.
#include "activities/dining/cup_juice.h"
#include "characters/camera_controller.h"
#include "characters/character_manager.h"
#include "platform/render/sprite_renderer.h"
#include "room_play_fixture.h"

namespace lantern::testing {
namespace {

using ::testing::HasSubstr;

// Looks are compared by sprite name, so renaming a sprite asset means changing the expected names
// below.
class DiningRoomPlayTest : public RoomPlayTest {
  protected:
    // The path must lead to an object with a SpriteRenderer. A renderer with no sprite gives an
    // empty name.
    std::string lookOf(const std::string& path) {
        auto* r = world.findPath(path)->getComponent<engine::SpriteRenderer>();
        return r->sprite ? r->sprite->name : "";
    }
};

TEST_F(DiningRoomPlayTest, AVisitPlaysToTheHouse) {
    load("DiningRoom");
    // Some of these states are gone before the script ends, so watch notes them during play and
    // the checks come afterwards.
    bool filledUnderTheSpout = false, drunkInHerHand = false, panelOpened = false;
    std::map<std::string, std::string> roomLooks;
    bool roomGivenBack = false;
    bool reachedTheHouse = false;
    auto watch = [&] {
        // Noted before the return below, which would otherwise skip the frames spent in the living
        // room.
        reachedTheHouse = reachedTheHouse || world.scenes().activeSceneName() == "LivingRoom";
        if (world.scenes().activeSceneName() != "DiningRoom")
            return;
        engine::GameObject* cup = world.find("Cup 1");
        const std::string at = cup ? parentOf("Cup 1") : "";
        // Stays null while there is no cup, so the juice tests below must check it before reading
        // its colour.
        const engine::SpriteRenderer* juice = cup ? juiceOf(cup->transform()) : nullptr;
        // Only full alpha counts: a cup still filling at 0.5 does not set the flag.
        if (juice && at == "Juicer/JuiceCupPlacing/Cup Spot" && juice->color.a == 1)
            filledUnderTheSpout = true;
        if (juice && at == "Girl/Left Hand/Hold" && juice->color.a == 0)
            drunkInHerHand = true;
        panelOpened = panelOpened || world.find("Dining Panel");
        // True once the panel has been seen and can no longer be found. The house check stops the
        // readings there, so the room loaded on the way back cannot overwrite them.
        if (panelOpened && !world.find("Dining Panel") && !reachedTheHouse) {
            for (const char* part : {"Table", "Table/Cloth", "Table/Plate 1", "Table/Plate 4",
                                     "Left Chair", "Right Chair"})
                roomLooks[part] = lookOf(part);
            // Assigned afresh each time, unlike the flags above, so the last reading before the
            // house decides. The rfind test means "starts with": "Girl/Left Hand/Hold" passes,
            // "Juicer/JuiceCupPlacing/Cup Spot" does not.
            roomGivenBack = CameraController::instance->enabled() &&
                            component<CharacterManager>("Girl").isAllowToDrag &&
                            at.rfind("Girl", 0) == 0;
        }
    };
    playFile("dining_room.txt", watch);
    playOut(watch);  // to the house, and back
    EXPECT_TRUE(filledUnderTheSpout);
    EXPECT_TRUE(drunkInHerHand);
    EXPECT_TRUE(panelOpened);
    EXPECT_TRUE(roomGivenBack);
    // If the panel never closed, the map is empty and each lookup gives an empty name, which fails
    // the comparison.
    EXPECT_EQ(roomLooks["Table"], "dining-table-white");
    EXPECT_EQ(roomLooks["Table/Cloth"], "dining-cloth-check");
    EXPECT_EQ(roomLooks["Table/Plate 1"], "dining-plate-flower");
    EXPECT_EQ(roomLooks["Table/Plate 4"], "dining-plate-flower");
    EXPECT_EQ(roomLooks["Left Chair"], "dining-chair-red");
    EXPECT_EQ(roomLooks["Right Chair"], "dining-chair-red");
    EXPECT_TRUE(reachedTheHouse);
    EXPECT_GE(plays("Sounds/clickMenu: dining-click"), 8);
    EXPECT_EQ(plays("Sounds/item-select: dining-select"), 4);
}

TEST_F(DiningRoomPlayTest, TheRoomComesBackAsItWasLeft) {
    load("DiningRoom");
    const std::string script = scriptText("dining_room.txt");
    // Plays only what comes before the first tap on the poster, so the cup is in her hand and the
    // table is not yet laid anew.
    play(script.substr(0, script.find("tap \"Table Poster\"")), "dining_room.txt");
    ASSERT_EQ(parentOf("Cup 1"), "Girl/Left Hand/Hold");
    // Copied by value, since the girl is looked up again after the room has been left and
    // reloaded.
    const engine::Vec3 girl = at("Girl").transform().position();

    leaveAndComeBack("DiningRoom");
    EXPECT_EQ(parentOf("Cup 1"), "Girl/Left Hand/Hold");
    EXPECT_EQ(parentOf("Girl"), "none");
    EXPECT_NEAR(at("Girl").transform().position().x, girl.x, 1e-3);
    EXPECT_NEAR(at("Girl").transform().position().y, girl.y, 1e-3);
    EXPECT_EQ(parentOf("Cup 2"), "Sideboard/Cup Tray/Spot 2");
    EXPECT_EQ(parentOf("Orange 1"), "Sideboard/Fruit Bowl/Spot 1") << "squeezed, back in the bowl";
    EXPECT_NE(world.findPath("Main Camera/Character Shelf/Point 2/Boy"), nullptr);
}

// Each piece the dining room's components need, taken out of the shipped
// scene: the scene is refused with the object, component and field named.
TEST_F(DiningRoomPlayTest, ASceneWithoutWhatItsActivitiesNeedIsRefused) {
    // One edit of the scene's text, and a part of the error it must cause.
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // The from text must match the scene file exactly, line breaks and indentation included. Most
    // cases remove or rename something; the tapObject one adds the poster to a list it must not be
    // in. Dropping one grid leaves the 4 entries the error reports.
    for (const Case& c : {
             Case{"\"name\": \"Juice Particles\"", "\"name\": \"Juice Stream\"",
                  "component \"Juiceparticles\": needs an object named \"Juice Particles\""},
             Case{"\"name\": \"item-select\"", "\"name\": \"Select\"",
                  "component \"DinningroomActivity\": needs an object named \"item-select\""},
             Case{"\"btnUp\": \"Up Sign\"", "\"btnUp\": null",
                  "object \"Dining Room\": component \"Diningroom\": field \"btnUp\": is empty"},
             Case{",\n              \"Dining Panel/Panel Canvas/Main Menu\"", "",
                  "component \"DinningroomActivity\": field \"grids\": has 4 entries"},
             Case{"\"tapObject\": [", "\"tapObject\": [\"Table Poster\", ",
                  "field \"diningActivityObject\": is in the panel's tapObject list"},
             Case{"\"chairs\": [\"Dining Panel/Preview/Left Chair\", ", "\"chairs\": [",
                  "field \"chairs\": has fewer entries than chairsOriginal"},
         }) {
        const engine::LoadErrors errors = errorsOfEdited("DiningRoom", c.from, c.to);
        // Stops here when there are no errors, because front() needs at least one.
        ASSERT_FALSE(errors.empty()) << c.from;
        EXPECT_THAT(errors.front(), HasSubstr("scenes/DiningRoom.json: object"));
        // Searched for in the whole list, as the expected error need not come first.
        EXPECT_THAT(errors, ::testing::Contains(HasSubstr(c.error))) << c.from;
    }
}

}  // namespace
}  // namespace lantern::testing
