// The kitchen's hot dog, on the scene object "KitchenRoom". A tap on the
// activity's spot in the room opens its panel over the room: the child drags
// the bun, then the sausage, then the yellow and the red sauce bottle onto
// the plate; each piece is mounted the moment it gets there, the next one
// starts flashing, and each bottle then pours its sauce over the hot dog by
// itself. When both sauces are on, a burst and a sound celebrate, and four
// seconds later the room is given back. While the panel is open the room
// holds still: the character button is hidden, the room's tappable things,
// the fridge, the camera panner and the characters are switched off. The
// activity has no close button; it runs once per visit.
#pragma once

#include <vector>

#include "activities/common/activity_room.h"
#include "core/locker_object.h"
#include "platform/anim/particle_system.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace lantern {

class KitchenActivities : public engine::Component {
  public:
    static constexpr engine::Vec3 kActivityView{-6.53f, 0, -10};
    // A bottle's pour: lifted over the hot dog, turned over, drawn along it.
    static constexpr engine::Vec3 kPourStart{-5.761198f, 1.299443f, 0};
    static constexpr engine::Vec3 kPourEnd{-6.61f, 1.01f, 0};
    static constexpr engine::Vec3 kYellowRest{-8, -0.54f, 0};
    static constexpr engine::Vec3 kRedRest{-8.83f, -0.65f, 0};
    static constexpr int kPouringOrder = 10009;
    static constexpr int kYellowRestOrder = 10002;
    static constexpr int kRedRestOrder = 10003;
    static constexpr float kCameraDelay = 0.5f;
    static constexpr float kCameraSeconds = 1;
    static constexpr float kLiftSeconds = 2;
    static constexpr float kTurnSeconds = 2;
    static constexpr float kPourSeconds = 3;
    static constexpr float kPutBackSeconds = 2;
    static constexpr double kCelebrationSeconds = 4;

    // Pieces mounted so far; 0 when the scene starts, raised by the pieces'
    // drag as each reaches the plate.
    static inline int kitchenItemsDone = 0;

    // --- configured --------------------------------------------------------
    engine::Ref<engine::GameObject> characterButton;
    engine::Ref<engine::GameObject> kitchenActivityObject;
    engine::Ref<engine::GameObject> kitchenActivity;
    std::vector<engine::Ref<engine::GameObject>> tapObject;
    engine::Ref<engine::GameObject> bunsObject;
    engine::Ref<engine::GameObject> hotDogObject;
    engine::Ref<engine::GameObject> ketchupYellowObject;
    engine::Ref<engine::GameObject> ketchupRedObject;
    engine::Ref<engine::GameObject> buns;
    engine::Ref<engine::GameObject> hotDog;
    engine::Ref<engine::GameObject> yellowLayer;
    engine::Ref<engine::GameObject> redLayer;
    engine::Ref<engine::GameObject> ketchupYellow;
    engine::Ref<engine::GameObject> ketchupRed;

    // --- operations ----------------------------------------------------------
    // Mounts the next piece; `kitchenItemsDone`, already raised, decides which.
    void kitchenActivityFunc(engine::GameObject& myObject);
    // The celebration and, four seconds later, the room given back.
    engine::Routine afterKitchenActivity();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    struct SaucePour {
        engine::Ref<engine::GameObject> bottle;
        engine::Ref<engine::GameObject> stream;
        engine::Ref<engine::GameObject> line;
        engine::Vec3 rest;
        int restOrder = 0;
        // The red bottle's pour ends the activity; the yellow one's readies the red.
        bool last = false;
    };

    void openActivity();
    void mount(engine::GameObject& piece, const engine::Ref<engine::GameObject>& shown);
    void readyNext(const engine::Ref<engine::GameObject>& piece);
    // The four steps of a pour, each begun when the previous tween completes.
    void liftOverHotDog(const SaucePour& pour);
    void turnOver(const SaucePour& pour);
    void squeezeAlong(const SaucePour& pour);
    void putBack(const SaucePour& pour);
    void pourEnded(const SaucePour& pour);
    // Runs `next` of this pour when `tween` completes, while this component lives.
    void thenStep(engine::TweenHandle tween, void (KitchenActivities::*next)(const SaucePour&),
                  const SaucePour& pour);
    engine::AudioSource* squeezeSound();

    activity::Named<LockerObject> fridge_{"Fridge Open "};
    activity::Named<engine::SpriteRenderer> hand_{"Hand 2"};
    activity::Named<engine::AudioSource> squeeze_{"ketchup-squish-squeeze"};
    activity::Named<engine::ParticleSystem> task_{"task"};
    activity::Named<engine::AudioSource> taskSound_{"task sound"};
};

}  // namespace lantern
