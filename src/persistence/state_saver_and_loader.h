// The room saver of a free-play scene: writes where the listed props stand,
// whether they may be dragged, whether they are shown, how deep they sit, the
// parent links among the listed transforms, the dispensers, switches and
// multi-state props, and the camera's pan, when the child leaves through a
// door or the back key; and puts it all back one second after the child comes
// back. On a first visit (no save) the listed props get their starting depth.
//
// The designers list what is saved; element i of a list is element i of the
// matching array of the saved record. The decisions behind the edge cases
// (lists that changed since the save, hidden props, damaged files) are written
// up in docs/save-format.md, "The room saver".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/interactable.h"
#include "core/placing_object_data.h"
#include "core/savable.h"
#include "persistence/nrbf/level_data.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"

namespace lantern {

namespace save {
class FileSystem;
class SaveFileStore;
}  // namespace save

class StateSaverAndLoader : public engine::Component {
  public:
    // --- configured ------------------------------------------------------
    std::vector<engine::Ref<Interactable>> arrayOfObjectStateToSave;
    std::vector<engine::Ref<PlacingObjectData>> arrayOfPlacingObjectsToRefresh;
    std::vector<engine::Ref<SavableGenerator>> arrayOfGeneratorsObjects;
    std::vector<engine::Ref<SavableSwitcher>> arrayOfSwitcherObjects;
    std::vector<engine::Ref<SavableStateChanger>> arrayOfStateChangerObjects;
    // Every transform whose parent can change in play, and the transforms
    // that can become their parents.
    std::vector<engine::Ref<engine::Transform>> arrayOfAllObjects;
    std::vector<engine::Ref<engine::Transform>> arrayOfInteractableForInitStoringOrder;

    // --- working -----------------------------------------------------------
    std::string savingFileName;  // the active scene's name
    std::string pathName;        // empty when the name cannot be a file name
    engine::Ref<engine::Camera> myCamera;

    // File operations used instead of the real files (tests and benchmarks);
    // it must outlive the saver.
    save::FileSystem* fileSystem = nullptr;

    static inline engine::Ref<StateSaverAndLoader> instance;
    static void resetClassWideState();

    // Collects the room's state and writes it, in the frame of the call. True
    // only once the new save is safely in place; otherwise the previous save
    // stays and the reason is in the log.
    bool SaveTheState();
    // The restore: a one-second wait, then the saved state in one frame.
    // Started before the first frame when a readable save exists.
    engine::Routine LoadTheState();
    // The starting depth of a first visit: the item's sprite renderers (and,
    // separately, its skinned sprite meshes) keep their relative orders and
    // the first of them takes the height order of the item.
    void ChangeMySortingOrder(engine::Transform& item);

    // A restore is waiting out its second.
    bool restoreWaiting() const { return restoreWaiting_; }

    // Starts after every prop of the room has recorded its start, wherever
    // the saver sits in the scene file.
    int executionOrder() const override { return 1000; }
    void awake() override;
    void start() override;
    void update() override;

  private:
    // Takes the camera and works out the file names, once.
    void prepare();
    save::SaveFileStore makeStore();
    void firstVisit();
    void refreshAreas();

    // Save steps 3 to 8.
    void prepareContents();
    save::MyLevelData collect();

    // Restore steps 3 to 11.
    void restore();
    void apply(const save::MyLevelData& data);
    void applyParentLinks(const save::MyLevelData& data);
    void applyCounters(const save::MyLevelData& data);
    void applyObjects(const save::MyLevelData& data);

    // A save that could not be read (an I/O error, not damage) is kept: the
    // room is not saved over it until the child changes the room, by taking a
    // prop in hand or using a switch, multi-state prop or dispenser.
    void holdSave(const std::string& reason);
    bool childChangedRoom() const;
    std::vector<int> counters() const;

    bool prepared_ = false;
    bool saveHeld_ = false;
    bool childChanged_ = false;
    std::vector<int> countersWhenHeld_;
    bool plainName_ = false;
    bool restoreWaiting_ = false;
    // Read before the first frame, so that a damaged save makes a true first
    // visit instead of one a second late.
    std::optional<save::MyLevelData> pending_;
};

}  // namespace lantern
