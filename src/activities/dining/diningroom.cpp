#include "activities/dining/diningroom.h"

#include "activities/common/activity_scene.h"
#include "activities/dining/dinningroom_activity.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/collider2d.h"

namespace lantern {
namespace {

void requireBox(engine::SetupCheck& check, const engine::Ref<engine::GameObject>& o,
                const char* field) {
    if (!o)
        check.field(field, "is empty");
    else if (!o->getComponent<engine::BoxCollider2D>())
        check.field(field, "has no BoxCollider2D to be tapped");
}

}  // namespace

void Diningroom::checkSetup(engine::SetupCheck& check) const {
    requireBox(check, diningActivityObject, "diningActivityObject");
    requireBox(check, btnUp, "btnUp");
    if (!diningRoomActivity) {
        check.field("diningRoomActivity", "is empty");
        return;
    }
    const auto* panel = diningRoomActivity->getComponentInChildren<DinningroomActivity>(true);
    if (!panel) {
        check.field("diningRoomActivity", "carries no DinningroomActivity (the panel's set-up)");
        return;
    }
    // Closing the panel switches its tapObject list back on: the spot would
    // open a panel whose set-up has already run, with no menu and no way out.
    for (const auto& o : panel->tapObject)
        if (diningActivityObject && o == diningActivityObject)
            check.field("diningActivityObject",
                        "is in the panel's tapObject list (closing would let it open the panel "
                        "again)");
}

void Diningroom::start() {
    activity::useGameAspect(world());
}

void Diningroom::backToLevelSelection() {
    world().scenes().loadScene(kLevelSelectionScene);
}

void Diningroom::update() {
    engine::Input& input = world().input();
    if (!input.pointerDown() || input.isPointerOverUi())
        return;
    const engine::Vec3 p = activity::pointerWorldPoint(world());
    // Both tests run on the same tap: a spot under the up button opens the
    // panel and the room is left all the same.
    if (activity::tappedInside(diningActivityObject, p)) {
        activity::setColliderEnabled(diningActivityObject, false);
        activity::setShown(diningRoomActivity, true);
    }
    // A load already asked for (the back key's) is the way out the child took.
    if (activity::tappedInside(btnUp, p) && !world().scenes().loadPending()) {
        activity::setColliderEnabled(btnUp, false);
        activity::setColliderEnabled(diningActivityObject, false);
        // Leaving by the sign keeps the room as a door does.
        if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get())
            saver->SaveTheState();
        world().scenes().loadScene(kHouseScene);
    }
}

}  // namespace lantern
