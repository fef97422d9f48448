// The restore half of the room saver. A save written before the room's lists
// changed (a newer version of the room), or a damaged one that still reads,
// must never index past a list or follow a link outside it: every array is
// applied as far as both the file and the room have entries, and the rest is
// reported in the log.
#include <algorithm>
#include <cstdio>

#include "persistence/nrbf/save_file_store.h"
#include "persistence/room_sorting.h"
#include "persistence/state_saver_and_loader.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

// Far more presses than any multi-state prop has looks; a count beyond it can
// only come from a damaged file and would stall the frame.
constexpr std::int32_t kMaxReplayedPresses = 1000;

void reportLengths(engine::World& w, const std::string& scene, const char* what, std::size_t saved,
                   std::size_t listed) {
    if (saved == listed)
        return;
    w.log("State of " + scene + ": " + what + " has " + std::to_string(saved) +
          " saved entries and " + std::to_string(listed) + " in the room; restoring the first " +
          std::to_string(std::min(saved, listed)));
}

// What a save of ours can hold. A room spans some tens of units and its UI some
// thousands of pixels, so a position or camera x beyond 100,000 cannot come from
// play; a scale beyond 10,000 draws a prop far larger than any room; the height
// order of the farthest sane position stays below 10,000,000, so an order beyond
// 100,000,000 can only be damage, and near the int limits it would overflow the
// shift that moves the prop's renderers to it.
constexpr float kMaxCoordinate = 1e5f;
constexpr float kMaxScale = 1e4f;
constexpr std::int32_t kMaxSortingOrder = 100'000'000;

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// NaN fails both comparisons.
bool within(float v, float bound) {
    return v >= -bound && v <= bound;
}

}  // namespace

engine::Routine StateSaverAndLoader::LoadTheState() {
    restoreWaiting_ = true;
    world().log("State is Loading,...");
    co_await engine::wait(1);
    restore();
}

void StateSaverAndLoader::restore() {
    restoreWaiting_ = false;
    std::optional<save::MyLevelData> data = std::move(pending_);
    pending_.reset();
    prepare();
    if (!plainName_)
        return;
    save::SaveFileStore store = makeStore();
    // Only a save known to be gone ends the restore; one that cannot be looked at
    // just now is still the child's.
    if (store.presence(savingFileName) == save::Presence::None) {
        world().log("State of " + savingFileName + " is not restored: the save file is gone");
        return;
    }
    if (!data) {
        // It could not be read before the first frame: the second try.
        save::LoadResult again = store.load(savingFileName);
        if (again.kind == save::LoadResult::Unreadable) {
            holdSave(again.reason);
            firstVisit();
            return;
        }
        if (!again) {
            world().log("State of " + savingFileName +
                        " cannot be restored; the room starts as on a first visit");
            firstVisit();
            return;
        }
        data = std::move(again.data);
    }
    apply(*data);
}

void StateSaverAndLoader::apply(const save::MyLevelData& d) {
    applyParentLinks(d);
    if (engine::Camera* cam = myCamera.get()) {
        engine::Transform& t = cam->transform();
        engine::Vec3 p = t.position();
        if (within(d.CameraX, kMaxCoordinate)) {
            p.x = d.CameraX;
            t.setPosition(p);
        } else {
            world().log("State of " + savingFileName + ": saved camera x " + number(d.CameraX) +
                        " is beyond any room; kept");
        }
    }
    applyCounters(d);
    applyObjects(d);
    refreshAreas();
}

void StateSaverAndLoader::applyParentLinks(const save::MyLevelData& d) {
    const auto listed = static_cast<std::int64_t>(arrayOfAllObjects.size());
    reportLengths(world(), savingFileName, "arrayOfStructure", d.arrayOfStructure.size(),
                  arrayOfAllObjects.size());
    auto entry = [&](std::int32_t index) -> engine::Transform* {
        return index >= 0 && index < listed ? arrayOfAllObjects[std::size_t(index)].get() : nullptr;
    };
    int skipped = 0;
    for (const save::serializationInfo& link : d.arrayOfStructure) {
        engine::Transform* child = entry(link.childIndex);
        engine::Transform* parent = link.parentIndex == -1 ? nullptr : entry(link.parentIndex);
        if (!child || (link.parentIndex != -1 && !parent) ||
            (parent && parent->isChildOf(*child))) {
            // Outside the room's list, missing from the room, or a link that
            // would hang a transform under itself.
            ++skipped;
            continue;
        }
        child->setParent(parent, true);
    }
    if (skipped > 0)
        world().log("State of " + savingFileName + ": " + std::to_string(skipped) +
                    " saved parent links do not fit the room and were skipped");
}

void StateSaverAndLoader::applyCounters(const save::MyLevelData& d) {
    reportLengths(world(), savingFileName, "arrayOfGeneratorObjectUsed",
                  d.arrayOfGeneratorObjectUsed.size(), arrayOfGeneratorsObjects.size());
    const std::size_t g =
        std::min(d.arrayOfGeneratorObjectUsed.size(), arrayOfGeneratorsObjects.size());
    for (std::size_t j = 0; j < g; ++j)
        if (SavableGenerator* gen = arrayOfGeneratorsObjects[j].get())
            gen->currentIndexToActive = d.arrayOfGeneratorObjectUsed[j];

    reportLengths(world(), savingFileName, "arrayOfSwitcherObjectsUsed",
                  d.arrayOfSwitcherObjectsUsed.size(), arrayOfSwitcherObjects.size());
    const std::size_t s =
        std::min(d.arrayOfSwitcherObjectsUsed.size(), arrayOfSwitcherObjects.size());
    for (std::size_t j = 0; j < s; ++j)
        if (SavableSwitcher* sw = arrayOfSwitcherObjects[j].get();
            sw && !d.arrayOfSwitcherObjectsUsed[j])
            sw->Press();

    reportLengths(world(), savingFileName, "arrayOfStateChangerObjectsUsed",
                  d.arrayOfStateChangerObjectsUsed.size(), arrayOfStateChangerObjects.size());
    const std::size_t c =
        std::min(d.arrayOfStateChangerObjectsUsed.size(), arrayOfStateChangerObjects.size());
    for (std::size_t j = 0; j < c; ++j) {
        SavableStateChanger* changer = arrayOfStateChangerObjects[j].get();
        std::int32_t presses = d.arrayOfStateChangerObjectsUsed[j];
        if (presses > kMaxReplayedPresses) {
            world().log("State of " + savingFileName + ": arrayOfStateChangerObjectsUsed[" +
                        std::to_string(j) + "] = " + std::to_string(presses) +
                        " is beyond any prop; replaying " + std::to_string(kMaxReplayedPresses));
            presses = kMaxReplayedPresses;
        }
        for (std::int32_t k = 0; changer && k < presses; ++k)
            changer->Press();
    }
}

void StateSaverAndLoader::applyObjects(const save::MyLevelData& d) {
    const std::size_t saved = std::min(
        {d.arrayOfPositionsX.size(), d.arrayOfPositionsY.size(), d.arrayOfLocalScaleX.size(),
         d.arrayOfBaseSortingOrder.size(), d.arrayOfSortingLayerName.size(),
         d.arrayOfIsAllowToDrag.size(), d.arrayOfActiveStatus.size()});
    reportLengths(world(), savingFileName, "the per-object arrays", saved,
                  arrayOfObjectStateToSave.size());
    const std::size_t n = std::min(saved, arrayOfObjectStateToSave.size());

    for (std::size_t i = 0; i < n; ++i) {
        Interactable* prop = arrayOfObjectStateToSave[i].get();
        if (!prop)
            continue;
        const float x = d.arrayOfPositionsX[i], y = d.arrayOfPositionsY[i];
        const float s = d.arrayOfLocalScaleX[i];
        if (!within(x, kMaxCoordinate) || !within(y, kMaxCoordinate) || !within(s, kMaxScale)) {
            world().log("State of " + savingFileName + ": object " + std::to_string(i) +
                        " has a saved position or scale beyond any room; left in place");
            continue;
        }
        engine::Transform& t = prop->gameObject().transform();
        t.setLocalPosition({x, y, 0});
        t.setLocalScale({s, s, 1});
    }
    // Activity and depth only once every listed object is in place.
    for (std::size_t i = 0; i < n; ++i) {
        Interactable* prop = arrayOfObjectStateToSave[i].get();
        if (!prop)
            continue;
        prop->isAllowToDrag = d.arrayOfIsAllowToDrag[i];
        prop->gameObject().setActive(d.arrayOfActiveStatus[i]);
        const std::int32_t order = d.arrayOfBaseSortingOrder[i];
        if (order < -kMaxSortingOrder || order > kMaxSortingOrder) {
            world().log("State of " + savingFileName + ": object " + std::to_string(i) +
                        " has a saved sorting order of " + std::to_string(order) +
                        ", beyond any room; its depth is left as it is");
            continue;
        }
        const std::string& layer = d.arrayOfSortingLayerName[i];
        prop->ChangeMySortingOrderAccordingToPlace(
            order + 1, layer.empty() ? drawnLayerOf(prop->gameObject()) : layer);
    }
}

}  // namespace lantern
