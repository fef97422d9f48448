// A placement area: a trigger collider where props can be put down, with
// optional points (one prop each), the sorting order a landing prop takes,
// landing sounds and animation, and the event raised once a prop has arrived.
#pragma once

#include <memory>
#include <vector>

#include "core/event.h"
#include "platform/anim/animation_clip.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider2d.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

// The point the prop now rests on (the prop is its child).
using ObjectPlacedTo = Event<engine::Transform*>;

class PlacingObjectData : public engine::Component {
  public:
    bool isTouchedObjectReset = false;
    bool isManualMode = false;
    engine::Ref<engine::SpriteRenderer> objectForReference_SP;
    engine::Ref<engine::SkinnedSpriteMesh> objectForReference_SMI;
    int sortingOrderOfPlacingObject = 0;
    bool isAutoGet = false;
    std::vector<engine::Ref<engine::Transform>> arrayOfPoints;
    std::shared_ptr<const engine::AnimationClip> clipToPlay;
    std::vector<std::shared_ptr<const engine::AudioClip>> arrayOfObjectPlacedSounds;
    bool isLoopType = false;
    float ClipVolume = 0.5f;

    ObjectPlacedTo OnObjectPlaced;
    engine::Ref<engine::AudioSource> myAudioSource;
    engine::Ref<engine::Collider2D> myCollider2D;

    // The order a landing prop's lowest renderer takes; the reference is read
    // at every call, so a tray that moved in depth hands out its new order.
    int getSortingOrderToPlace();
    void PlayObjectPlacedEvent(engine::Transform* pointObject);
    void StopLoopSound();

    void onEnable() override;
    void start() override;

  private:
    void refreshOrderFromReference();
};

}  // namespace lantern
