// The base of every prop the child picks up and drops: where it started, its
// sounds, the areas it may land on, its depth sorting and its drop resolution.
//
// Drop resolution (InteractedWith) is virtual: characters, clothes and
// threaded props replace it and reuse the protected building blocks below.
// The flow and the decisions behind it are written up in docs/interaction.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "platform/anim/animation_clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/base/math.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace lantern {

class PlacingObjectData;

using OnTocuhStart = Event<>;
using OnTocuhEnded = Event<>;

class Interactable : public engine::Component {
  public:
    // --- configured ------------------------------------------------------
    // Colliders of the areas this prop may land on; an entry's index is the
    // area index of FindNearestAvailableChildPointInArea.
    std::vector<engine::Ref<engine::Collider2D>> arrayOfAreasToCollideWith;
    bool isAllowToDrag = true;
    bool isCheckDownwards = true;
    bool isAllowToChangeAnimation = true;
    std::shared_ptr<const engine::AnimationClip> animationToTrigger;
    std::shared_ptr<const engine::AudioClip> tappingSound;
    std::vector<std::shared_ptr<const engine::AudioClip>> arrayOfObjectPlacedSounds;
    bool isLoopType = false;
    float ClipVolume = 0.5f;

    // --- public state ------------------------------------------------------
    engine::Ref<engine::AudioSource> myAudioSource;
    engine::Vec3 originalScale;
    engine::Vec3 originalPosition;
    engine::Quat originalRotation;
    engine::Ref<engine::GameObject> lastInteractedWithObject;

    OnTocuhStart OnTouchDown;
    OnTocuhEnded OnTouchEnded;

    // --- operations ----------------------------------------------------------
    virtual void InteractedWith();
    void DetectNearestGround(bool onGround);
    void ChangeMySortingOrderAccordingToWorld();
    void StartAction();
    void EndAction();
    int GetLowesetSortingOrder() const;
    int GetHighestSortingOrder() const;
    void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);
    void PlayLoopSound();
    void StopLoopSound();
    void ResetMe();

    // The drag controller calls this while picking the prop up, after
    // StartAction: the place where a prop takes its held look (clothes
    // unfold). Nothing for a plain prop.
    virtual void takeHeldLook() {}

    // A prop without any sprite renderer or skinned sprite mesh cannot be
    // sorted; it is reported when it starts and then left alone by dragging
    // and drop resolution.
    bool isInert() const { return inert_; }
    float getBoundsArea() const { return boundsArea; }

    // The landing-sound choice; fixed seed so headless runs repeat.
    static void resetClassWideState();

    void awake() override;
    void start() override;

  protected:
    engine::Ref<engine::Transform> initParent;
    int initSortingOrder = 0;
    bool initAllowToDrag = false;

    // Index of the point of listed area `Index` to land on, or -1.
    int FindNearestAvailableChildPointInArea(int Index);
    void PlayARandomPlaceOrItemSound(
        const std::vector<std::shared_ptr<const engine::AudioClip>>& PODSounds, bool isLoop,
        engine::AudioSource* mySource);

    // The enabled placement area on `c`'s object, or nullptr.
    static PlacingObjectData* areaCandidate(const engine::Collider2D& c);
    static bool isGround(const engine::Collider2D& c);
    // Uniform in [0, count).
    static int randomIndex(int count);

    // How a dropped thing looks for a place: around itself, or straight down.
    enum class Flavour { Overlap, Ray };
    // What one look found: an area that took the thing, else whether the
    // ground was among the hits.
    enum class Found { Area, Ground, Nothing };
    // Offers each enabled area the look meets, in the physics' order, to
    // `tryArea` until one takes the thing.
    Found lookAround(engine::Vec2 here, float radius);
    Found lookDown(engine::Vec2 here);
    // Tries every listed entry of `c`; true when the thing landed.
    virtual bool tryArea(engine::Collider2D& c, PlacingObjectData& area, Flavour flavour);

  private:
    void landOnPoint(PlacingObjectData& area, int k, Flavour flavour);
    void attachToArea(PlacingObjectData& area, engine::Collider2D& hit, Flavour flavour);
    void playOwnAnimation(const std::shared_ptr<const engine::AnimationClip>& clip);
    void reportSceneProblems();

    float boundsArea = 0.25f;
    bool inert_ = false;
};

}  // namespace lantern
