/*
 * Keeps a room's state across visits: it reads the room's save at start and writes a new one on
 * request. start chooses between restoring through the LoadTheState routine and setting up a first
 * visit, which gives the listed items their depth and then refreshes the placing areas.
 * SaveTheState runs its refusal checks, then prepareContents, collect and the store's save, in
 * that order. A save that cannot be read is held: holdSave takes a baseline of the counters,
 * update watches the child's hand, and SaveTheState refuses to write until one of the two shows a
 * change.
 */
#include "persistence/state_saver_and_loader.h"

#include <unordered_map>

#include "core/height_order.h"
#include "core/item_mover.h"
#include "core/main_script.h"
#include "persistence/nrbf/save_file_store.h"
#include "persistence/room_sorting.h"
#include "platform/app/app_services.h"
#include "platform/io/scene_manager.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"

namespace lantern {

void StateSaverAndLoader::resetClassWideState() {
    instance = {};
}

// If several savers wake, instance refers to the one that woke last.
void StateSaverAndLoader::awake() {
    instance = this;
}

// --- before the first frame ----------------------------------------------------

void StateSaverAndLoader::prepare() {
    // Stands before the prepared_ check, so each later call, such as the one in SaveTheState,
    // looks for a camera again while the handle is empty.
    if (!myCamera)
        myCamera = world().render().mainCamera();
    if (prepared_)
        return;
    // Set before the name is judged, so a name that is refused is logged once and later calls
    // return early.
    prepared_ = true;
    savingFileName = world().scenes().activeSceneName();
    plainName_ = save::isPlainSceneName(savingFileName);
    if (!plainName_) {
        world().log("State of scene \"" + engine::printable(savingFileName) +
                    "\" is neither saved nor restored: the name is not a plain file name");
        return;
    }
    pathName = makeStore().pathFor(savingFileName).string();
    world().log("Saving Path Name = " + pathName);
}

// Builds a new store on each call. The log callback captures the world pointer by value because
// the store keeps using it after this function's locals are gone.
save::SaveFileStore StateSaverAndLoader::makeStore() {
    engine::World* w = &world();
    auto log = [w](std::string_view line) { w->log(std::string(line)); };
    if (fileSystem)
        return save::SaveFileStore(w->app().dataDirectory(), log, *fileSystem);
    return save::SaveFileStore(w->app().dataDirectory(), log);
}

void StateSaverAndLoader::start() {
    prepare();
    if (plainName_) {
        save::LoadResult loaded = makeStore().load(savingFileName);
        if (loaded.kind == save::LoadResult::Loaded) {
            // Filled before the routine starts, so the data is there whenever the routine first
            // looks for it. On the Unreadable path below pending_ stays empty.
            pending_ = std::move(loaded.data);
            startRoutine(LoadTheState());
            return;
        }
        if (loaded.kind == save::LoadResult::Unreadable) {
            // Most such errors pass: the restore, due in a second, reads again.
            world().log("State of " + savingFileName + " cannot be read now (" + loaded.reason +
                        "); reading it again in a second");
            startRoutine(LoadTheState());
            return;
        }
        // The store has logged what was wrong and set the bad file aside.
        if (loaded.setAside)
            world().log("State of " + savingFileName +
                        " cannot be restored; the room starts as on a first visit");
    }
    // Reached with a name that is not plain and with every load result other than Loaded and
    // Unreadable.
    firstVisit();
}

// Polled each frame while a save is held. The flag latches: putting the prop down again does not
// clear it, only a new holdSave does.
void StateSaverAndLoader::update() {
    // A prop in the child's hand: the room the child leaves is the one the child
    // made, even if the save could not be read.
    if (saveHeld_ && ItemMover::selectedItem.get())
        childChanged_ = true;
}

// Snapshot in a fixed order: generators, switches, state changers. A missing object still takes a
// place, as -1, so two snapshots line up element by element. A generator at 2, a missing switch
// and a changer at 1 give {2, -1, 1}.
std::vector<int> StateSaverAndLoader::counters() const {
    std::vector<int> out;
    for (const auto& g : arrayOfGeneratorsObjects)
        out.push_back(g ? g->currentIndexToActive : -1);
    for (const auto& sw : arrayOfSwitcherObjects)
        out.push_back(sw ? int(sw->touchCount) : -1);
    for (const auto& c : arrayOfStateChangerObjects)
        out.push_back(c ? c->touchCount : -1);
    return out;
}

// Starts the hold. The counters read here are the baseline for childChangedRoom, so whatever
// changed before this call does not count as the child's doing.
void StateSaverAndLoader::holdSave(const std::string& reason) {
    saveHeld_ = true;
    childChanged_ = false;
    countersWhenHeld_ = counters();
    world().log("State of " + savingFileName + " cannot be read (" + reason +
                "); the room starts as on a first visit and its save is kept until the child "
                "changes the room");
}

// The hand is remembered by a flag, the counters are compared by value with the baseline: {2, -1,
// 1} against a later {3, -1, 1} means changed. An object that disappears after the hold also
// counts, since its value turns to -1.
bool StateSaverAndLoader::childChangedRoom() const {
    return childChanged_ || counters() != countersWhenHeld_;
}

// Depths are set before the areas are refreshed, so whatever a prop does in InteractedWith starts
// from the new sorting orders.
void StateSaverAndLoader::firstVisit() {
    for (auto& item : arrayOfInteractableForInitStoringOrder)
        if (engine::Transform* t = item.get())
            ChangeMySortingOrder(*t);
    refreshAreas();
}

// Moves a whole group of renderers to the item's depth without disturbing their order among
// themselves. With a base of 40, renderers at 5, 7 and 4 become 40, 42 and 39.
void StateSaverAndLoader::ChangeMySortingOrder(engine::Transform& item) {
    const int base = heightOrder(MainScript::maxHeightFromCenter, item.position().y);
    auto shift = [base](const auto& renderers) {
        if (renderers.empty())
            return;
        // Copied before the loop because the loop overwrites the first renderer's own order. The
        // 64-bit type keeps the difference of two extreme ints from overflowing before the result
        // is clamped.
        const std::int64_t first = renderers.front()->sortingOrder;
        for (auto* r : renderers) {
            r->sortingLayerName = "Default";
            r->sortingOrder = clampToInt(base + (r->sortingOrder - first));
        }
    };
    shift(item.gameObject().getComponentsInChildren<engine::SpriteRenderer>(true));
    shift(item.gameObject().getComponentsInChildren<engine::SkinnedSpriteMesh>(true));
}

void StateSaverAndLoader::refreshAreas() {
    for (auto& ref : arrayOfPlacingObjectsToRefresh) {
        PlacingObjectData* area = ref.get();
        if (!area)
            continue;
        for (Interactable* prop : area->gameObject().getComponentsInChildren<Interactable>(false))
            prop->InteractedWith();
    }
}

// --- saving ----------------------------------------------------------------------

bool StateSaverAndLoader::SaveTheState() {
    world().log("State is Saving,...");
    // Does its work once, so this costs little after start, and it makes the file name available
    // even if a save is asked for earlier.
    prepare();
    // Both refusals come before prepareContents, so a refused save neither closes the shelf nor
    // locks the lockers.
    if (restoreWaiting_) {
        // What the room shows now is its designed layout, not the child's.
        world().log("State of " + savingFileName +
                    " is not saved: its saved state is still waiting to be restored; the "
                    "previous save stays");
        return false;
    }
    if (saveHeld_ && !childChangedRoom()) {
        // The room shows its designed layout; the child's room may still be in
        // the file that could not be read.
        world().log("State of " + savingFileName +
                    " is not saved: its save could not be read and nothing was changed "
                    "since; the save stays");
        return false;
    }
    // Must run before collect, so that the record describes the room as it is after the shelf is
    // closed and the lockers are locked.
    prepareContents();
    const save::MyLevelData data = collect();
    // The store refuses names that are not plain file names and logs every
    // failure; on failure the previous save is untouched.
    if (!makeStore().save(savingFileName, data).ok())
        return false;
    // The hold ends only after a successful write. After a failed one the flag and the baseline
    // stay, and the next attempt is judged against the same starting point.
    saveHeld_ = false;
    return true;
}

void StateSaverAndLoader::prepareContents() {
    // One walk over the scene finds both: the shelf even when it is closed
    // (switched off), the lockers only when they are in play.
    SavableShelf* shelf = nullptr;
    std::vector<SavableLocker*> lockers;
    // The walk only gathers. ClosePanel and LockObjects are called after it, so nothing they do
    // can alter the scene while it is being iterated.
    world().forEachObject([&](engine::GameObject& o) {
        for (const auto& c : o.components()) {
            if (c->destroyed())
                continue;
            // The first live shelf found is the one used; later ones are ignored.
            if (!shelf)
                shelf = dynamic_cast<SavableShelf*>(c.get());
            if (auto* locker = dynamic_cast<SavableLocker*>(c.get()))
                if (locker->enabled() && o.activeInHierarchy())
                    lockers.push_back(locker);
        }
    });
    // A room without characters has no shelf; there is nothing to close then.
    if (shelf)
        shelf->ClosePanel();
    // The list was fixed before the shelf was closed, so a locker that was in play then is locked
    // even if closing the shelf switched it off.
    for (SavableLocker* locker : lockers)
        locker->LockObjects();
}

save::MyLevelData StateSaverAndLoader::collect() {
    const std::size_t n = arrayOfObjectStateToSave.size();
    const std::size_t a = arrayOfAllObjects.size();
    save::MyLevelData d(n, a, arrayOfGeneratorsObjects.size(), arrayOfSwitcherObjects.size(),
                        arrayOfStateChangerObjects.size());

    // Maps an object's id to the first place it is listed. For the list A, B, A the map holds A at
    // 0 and B at 1, and both entries of A are saved with childIndex 0.
    std::unordered_map<std::uint64_t, int> firstIndex;
    firstIndex.reserve(a);
    for (std::size_t k = 0; k < a; ++k)
        if (const engine::Transform* t = arrayOfAllObjects[k].get())
            firstIndex.try_emplace(t->gameObject().id(), static_cast<int>(k));
    // Needs a second pass because a parent may be listed after its child. If A sits under B and
    // the list is A, B, entry 0 gets child 0 and parent 1. A parent that is not listed is saved as
    // -1, the same as no parent.
    for (std::size_t k = 0; k < a; ++k) {
        const engine::Transform* t = arrayOfAllObjects[k].get();
        save::serializationInfo& link = d.arrayOfStructure[k];
        link.childIndex = static_cast<int>(k);
        link.parentIndex = -1;
        if (!t) {
            world().log("arrayOfAllObjects[" + std::to_string(k) +
                        "] is missing; saved without a parent");
            continue;
        }
        // at() finds an entry here because the first pass added every transform that still exists.
        link.childIndex = firstIndex.at(t->gameObject().id());
        if (const engine::Transform* p = t->parent())
            if (auto it = firstIndex.find(p->gameObject().id()); it != firstIndex.end())
                link.parentIndex = it->second;
    }

    for (std::size_t i = 0; i < n; ++i) {
        const Interactable* prop = arrayOfObjectStateToSave[i].get();
        if (!prop) {
            // Saved hidden: a prop that is gone now stays gone on return.
            world().log("arrayOfObjectStateToSave[" + std::to_string(i) +
                        "] is missing; saved as hidden");
            continue;
        }
        const engine::Transform& t = prop->gameObject().transform();
        // Local, so the position has meaning only together with the parent the prop had when it
        // was saved.
        const engine::Vec3 p = t.localPosition();
        d.arrayOfPositionsX[i] = p.x;
        d.arrayOfPositionsY[i] = p.y;
        d.arrayOfPositionsZ[i] = p.z;
        d.arrayOfLocalScaleX[i] = t.localScale().x;
        d.arrayOfBaseSortingOrder[i] = prop->GetLowesetSortingOrder();
        d.arrayOfSortingLayerName[i] = drawnLayerOf(prop->gameObject());
        d.arrayOfIsAllowToDrag[i] = prop->isAllowToDrag;
        // The prop's own switch, not its visibility: a prop that is on under a hidden parent is
        // saved as active.
        d.arrayOfActiveStatus[i] = prop->gameObject().activeSelf();
    }

    // A missing generator or state changer keeps the value the record was constructed with.
    for (std::size_t j = 0; j < arrayOfGeneratorsObjects.size(); ++j)
        if (const SavableGenerator* g = arrayOfGeneratorsObjects[j].get())
            d.arrayOfGeneratorObjectUsed[j] = g->currentIndexToActive;
    for (std::size_t j = 0; j < arrayOfSwitcherObjects.size(); ++j)
        // A missing switch is saved as set, which a restore leaves alone.
        d.arrayOfSwitcherObjectsUsed[j] =
            arrayOfSwitcherObjects[j] ? arrayOfSwitcherObjects[j]->touchCount : true;
    for (std::size_t j = 0; j < arrayOfStateChangerObjects.size(); ++j)
        if (const SavableStateChanger* c = arrayOfStateChangerObjects[j].get())
            d.arrayOfStateChangerObjectsUsed[j] = c->touchCount;

    if (engine::Camera* cam = myCamera.get())
        d.CameraX = cam->transform().position().x;
    else
        world().log("State of " + savingFileName + " has no main camera; camera x saved as 0");
    return d;
}

}  // namespace lantern
