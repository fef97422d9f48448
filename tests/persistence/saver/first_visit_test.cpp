// A first visit (no save): starting depths and the settling of placement
// areas; and the saver as a scene file configures it.
#include <gmock/gmock.h>

#include "core/placing_object_data.h"
#include "persistence/saver/saver_fixture.h"
#include "platform/physics/collider2d.h"

namespace lantern::testing {
namespace {

using save::serializationInfo;
using ::testing::ElementsAre;

class FirstVisitTest : public SaverTest {};

// The shift brings the first sprite of the listed object to 277 and moves the others by the same
// amount: 5, 7 and 3 gain 272. The skinned meshes are counted on their own, 10 and 12 gaining 267,
// so a mesh and a sprite can end on the same order.
TEST_F(FirstVisitTest, StartingDepthKeepsTheRenderersApartAndPutsThemOnDefault) {
    enter();
    // |trunc(4 × 100) − trunc(1.234 × 100)| = 277
    auto& bench = object("Bench", {0, 1.234f, 0});
    auto& top = sprite(bench, 5, "Drag_Layer");
    auto& leg = object("Leg", {}, &bench.transform());
    auto& legSprite = sprite(leg, 7);
    auto& shadow = object("Shadow", {}, &leg.transform());
    auto& shadowSprite = sprite(shadow, 3, "UI_Layer");
    // Switched off before the first frame, yet its order is expected to move with the others.
    shadow.setActive(false);
    auto& cushion =
        object("Cushion", {}, &bench.transform()).addComponent<engine::SkinnedSpriteMesh>();
    cushion.sortingOrder = 10;
    auto& pillow =
        object("Pillow", {}, &bench.transform()).addComponent<engine::SkinnedSpriteMesh>();
    pillow.sortingOrder = 12;
    pillow.sortingLayerName = "Character_Layer";
    addSaver().arrayOfInteractableForInitStoringOrder = {bench.transform()};
    frame();

    EXPECT_EQ(top.sortingOrder, 277);
    EXPECT_EQ(legSprite.sortingOrder, 279);
    EXPECT_EQ(shadowSprite.sortingOrder, 275);
    EXPECT_EQ(cushion.sortingOrder, 277);
    EXPECT_EQ(pillow.sortingOrder, 279);
    for (engine::Renderer* r : std::initializer_list<engine::Renderer*>{
             &top, &legSprite, &shadowSprite, &cushion, &pillow})
        EXPECT_EQ(r->sortingLayerName, "Default");
    EXPECT_FALSE(saver->restoreWaiting());
}

TEST_F(FirstVisitTest, PropsRecordTheirDesignedDepthWhereverTheSaverSits) {
    enter();
    // The saver comes first in the hierarchy; the props still record the
    // depth the scene gave them before the depth pass changes it.
    auto& saver = addSaver();
    auto& cup = prop("Cup", {0, 1.234f, 0}, 5);
    auto& plate = prop("Plate", {0, 1.0f, 0}, 9);
    saver.arrayOfInteractableForInitStoringOrder = {cup.transform(), plate.transform()};
    frame();
    EXPECT_EQ(cup.GetLowesetSortingOrder(), 277);
    // ResetMe brings back the recorded order, so 5 and 9 show that it was recorded before the
    // depth pass; a cup back at 277 would mean it came after.
    cup.ResetMe();
    plate.ResetMe();
    frames(64);
    EXPECT_EQ(cup.GetLowesetSortingOrder(), 5);
    EXPECT_EQ(plate.GetLowesetSortingOrder(), 9);
}

// The cup starts near the middle of the tray, a little off the point at x 0.5, and has to end as a
// child of that point instead of the tray.
TEST_F(FirstVisitTest, PropsInListedAreasSettleOnTheirPoints) {
    enter();
    auto& tray = object("Tray", {0, 0, 0});
    auto& collider = tray.addComponent<engine::BoxCollider2D>();
    collider.size = {3, 1};
    auto& point = object("Tray point", {0.5f, 0, 0}, &tray.transform());
    // Switched off while the component is added, so isAutoGet is already set when the tray becomes
    // active.
    tray.setActive(false);
    tray.addComponent<PlacingObjectData>().isAutoGet = true;
    tray.setActive(true);
    auto& cup = prop("Cup", {0.2f, 0.1f, 0}, 0, &tray.transform());
    cup.arrayOfAreasToCollideWith.emplace_back(&collider);
    addSaver().arrayOfPlacingObjectsToRefresh = {tray.getComponent<PlacingObjectData>()};
    frame();
    EXPECT_EQ(cup.transform().parent(), &point.transform());
}

// The lists name objects by path from the top of the scene, and the saver is found through its
// static instance because the test does not add it itself.
TEST_F(FirstVisitTest, ASceneFileConfiguresTheSaver) {
    std::ofstream(root / "content" / "scenes" / "Dining.json") << R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Table", "transform": {"position": [2, -1]}, "children": [
            {"name": "Cup", "transform": {"position": [0.5, 0.5]},
             "components": [{"type": "SpriteRenderer"}, {"type": "Interactable"}]}]},
        {"name": "Saver", "components": [{"type": "StateSaverAndLoader", "fields": {
            "arrayOfObjectStateToSave": ["Table/Cup"],
            "arrayOfAllObjects": ["Table", "Table/Cup"],
            "arrayOfPlacingObjectsToRefresh": [], "arrayOfGeneratorsObjects": [],
            "arrayOfSwitcherObjects": [], "arrayOfStateChangerObjects": [],
            "arrayOfInteractableForInitStoringOrder": []}}]}]})";
    ASSERT_TRUE(world.scenes().loadNow("Dining").empty());
    frame();
    ASSERT_NE(StateSaverAndLoader::instance.get(), nullptr);
    EXPECT_EQ(types.invoke(StateSaverAndLoader::instance->gameObject(), "SaveTheState"), 1);

    auto d = saved("Dining");
    ASSERT_TRUE(d);
    // The cup's own 0.5 below the table, not its 2.5 in the world: positions are saved relative to
    // the parent.
    EXPECT_THAT(d->arrayOfPositionsX, ElementsAre(0.5f));
    // Indices refer to arrayOfAllObjects: the table at 0 has no listed parent, the cup at 1 hangs
    // under 0.
    EXPECT_THAT(d->arrayOfStructure,
                ElementsAre(serializationInfo{0, -1}, serializationInfo{1, 0}));
}

}  // namespace
}  // namespace lantern::testing
