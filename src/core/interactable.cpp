/*
 * Records how a prop starts out, sorts its renderers as one block, picks its sounds and puts it
 * back on reset. awake takes the scale and position, start takes the parent, rotation, drag
 * permission and lowest sorting order, and ResetMe restores them, so it needs both to have run. A
 * landing prop passes the area's sounds to PlayARandomPlaceOrItemSound, which falls back on the
 * prop's own. Sound picks of all props draw on one seeded generator.
 */
#include "core/interactable.h"

#include <algorithm>
#include <climits>
#include <random>

#include "core/placing_object_data.h"
#include "core/sound_manager.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"

namespace lantern {

namespace {

constexpr std::uint32_t kSoundSeed = 20240611u;
// Each pick advances the sequence for all props, so a run repeats only if the props ask in the
// same order.
std::mt19937& soundRandom() {
    static std::mt19937 rng(kSoundSeed);
    return rng;
}

// Sprite renderers and skinned sprite meshes of the prop, inactive ones
// included: what depth sorting moves. Lines and other renderers do not count.
template <class F>
void forEachSortedRenderer(const engine::GameObject& root, F fn) {
    for (engine::Renderer* r : root.getComponentsInChildren<engine::Renderer>(true))
        if (dynamic_cast<engine::SpriteRenderer*>(r) || dynamic_cast<engine::SkinnedSpriteMesh*>(r))
            fn(*r);
}

}  // namespace

void Interactable::resetClassWideState() {
    soundRandom().seed(kSoundSeed);
}

int Interactable::randomIndex(int count) {
    // A single choice returns without drawing, so it does not advance the shared sequence. A count
    // of 0 also gives 0, which is no valid index, so callers check for an empty list first.
    if (count <= 1)
        return 0;
    std::uniform_int_distribution<int> pick(0, count - 1);
    return pick(soundRandom());
}

// --- lifecycle ---------------------------------------------------------------

void Interactable::awake() {
    originalScale = transform().localScale();
    originalPosition = transform().localPosition();
    gameObject().setLayer(engine::Layers::nameToLayer("InteractableObject"));
}

void Interactable::start() {
    initParent = transform().parent();
    originalRotation = transform().localRotation();
    initAllowToDrag = isAllowToDrag;
    reportSceneProblems();
    // ResetMe shifts the renderers until the lowest one has this order again.
    initSortingOrder = GetLowesetSortingOrder();

    // The first sprite renderer found sets the width, and a mesh is measured only when there is no
    // such sprite. The drop search radius is a quarter of this width: a sprite 2 units wide
    // searches 0.5 around itself.
    if (auto* sr = gameObject().getComponentInChildren<engine::SpriteRenderer>(false))
        boundsArea = sr->bounds().size.x;
    else if (auto* mesh = gameObject().getComponentInChildren<engine::SkinnedSpriteMesh>(false))
        boundsArea = mesh->bounds().size.x;

    // Only loop props get a source, and only from here on; until then PlayLoopSound and
    // StopLoopSound do nothing.
    if (isLoopType)
        myAudioSource = addLoopingSource(gameObject(), ClipVolume);
}

void Interactable::reportSceneProblems() {
    const std::string self = world().pathOf(gameObject());
    bool anyRenderer = false;
    bool anyActive = false;
    forEachSortedRenderer(gameObject(), [&](engine::Renderer& r) {
        anyRenderer = true;
        anyActive = anyActive || r.gameObject().activeInHierarchy();
    });
    if (!anyRenderer) {
        inert_ = true;
        world().log(self +
                    ": Interactable has no SpriteRenderer or SkinnedSpriteMesh; it is left inert");
    } else if (!anyActive) {
        world().log(self + ": Interactable has no active renderer to measure; drop radius " +
                    "stays at the default");
    }
    // Bad entries are reported but stay in the list, because an entry's position in it is its area
    // index.
    for (std::size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
        const engine::Collider2D* c = arrayOfAreasToCollideWith[i].get();
        const std::string item = ": arrayOfAreasToCollideWith item " + std::to_string(i);
        if (!c)
            world().log(self + item + " names no collider; it is never matched");
        else if (!c->gameObject().getComponent<PlacingObjectData>())
            world().log(self + item + " (" + world().pathOf(c->gameObject()) +
                        ") is not a placement area; it is never matched");
    }
}

// --- events ------------------------------------------------------------------

void Interactable::StartAction() {
    OnTouchDown.raise();
}

void Interactable::EndAction() {
    OnTouchEnded.raise();
}

// --- sorting -----------------------------------------------------------------

int Interactable::GetLowesetSortingOrder() const {
    // INT_MAX stands for "no renderer met", and such a prop answers 0.
    int lowest = INT_MAX;
    forEachSortedRenderer(gameObject(),
                          [&](engine::Renderer& r) { lowest = std::min(lowest, r.sortingOrder); });
    return lowest == INT_MAX ? 0 : lowest;
}

int Interactable::GetHighestSortingOrder() const {
    int highest = INT_MIN;
    forEachSortedRenderer(
        gameObject(), [&](engine::Renderer& r) { highest = std::max(highest, r.sortingOrder); });
    return highest == INT_MIN ? 0 : highest;
}

void Interactable::ChangeMySortingOrderAccordingToPlace(int l,
                                                        const std::string& sortingOrderLayer) {
    // Taken once before the loop, because the loop changes the lowest order. With orders 3, 5 and
    // 9 and l = 20 the shift is 17, giving 20, 22 and 26, so the parts keep their order among
    // themselves.
    const int shift = l - GetLowesetSortingOrder();
    forEachSortedRenderer(gameObject(), [&](engine::Renderer& r) {
        r.sortingLayerName = sortingOrderLayer;
        r.sortingOrder += shift;
    });
}

// --- sounds ------------------------------------------------------------------

void Interactable::PlayARandomPlaceOrItemSound(
    const std::vector<std::shared_ptr<const engine::AudioClip>>& PODSounds, bool isLoop,
    engine::AudioSource* mySource) {
    // The area's sounds win; the prop's own are heard only when the area has none.
    if (!PODSounds.empty()) {
        const auto& clip = PODSounds[static_cast<std::size_t>(randomIndex(int(PODSounds.size())))];
        if (isLoop && mySource) {
            mySource->clip = clip;
            mySource->play();
        } else {
            // A looping area whose source is not there yet (it is made when
            // the area starts) still gives the landing its sound, once.
            SoundManager::playEffect(world(), clip);
        }
        return;
    }
    if (arrayOfObjectPlacedSounds.empty())
        return;
    // A loop prop plays through its own source, where StopLoopSound can end it, instead of as a
    // one-off effect.
    if (isLoopType) {
        PlayLoopSound();
        return;
    }
    const auto n = static_cast<int>(arrayOfObjectPlacedSounds.size());
    SoundManager::playEffect(world(),
                             arrayOfObjectPlacedSounds[static_cast<std::size_t>(randomIndex(n))]);
}

void Interactable::PlayLoopSound() {
    engine::AudioSource* source = myAudioSource.get();
    if (!source || arrayOfObjectPlacedSounds.empty())
        return;
    const auto n = static_cast<int>(arrayOfObjectPlacedSounds.size());
    source->clip = arrayOfObjectPlacedSounds[static_cast<std::size_t>(randomIndex(n))];
    source->play();
}

void Interactable::StopLoopSound() {
    if (engine::AudioSource* source = myAudioSource.get()) {
        source->stop();
        source->clip = nullptr;
    }
}

// --- reset -------------------------------------------------------------------

void Interactable::ResetMe() {
    engine::Transform& t = transform();
    // The parent comes first, since the local scale and position set next are relative to it.
    t.setParent(initParent.get(), true);
    t.setLocalScale(originalScale);
    t.setLocalPosition(originalPosition);
    // The start rotation was recorded locally and is applied to the world on
    // purpose: props are upright in the world whatever their start parent.
    t.setRotation(originalRotation);
    isAllowToDrag = initAllowToDrag;
    // The renderers end up in the "Default" layer even if they started in another one; only their
    // orders are restored.
    ChangeMySortingOrderAccordingToPlace(initSortingOrder, "Default");
}

}  // namespace lantern
