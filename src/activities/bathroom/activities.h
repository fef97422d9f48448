// The bathroom's activity controller, on the main camera. Taps in the room
// (tested by collider bounds every frame) open two panels: the tap repair,
// where the child takes the broken tap away and drags three new parts, one
// after the other, onto the spot where the tap belongs; and the bedroom panel,
// whose play runs on its own props. While a panel is open the room holds
// still: its buttons, its tappable things, the camera panner and the
// characters are switched off, and closing the panel (or finishing the
// repair) gives them back. A tap on the up button leaves for the bedroom.
//
// Decisions (docs/activities.md, "Bathroom"): closing the repair early gives
// the characters their dragging back, as the finish and the bedroom close do;
// a spot opens its panel only while no panel is open; the camera's arrival
// at a panel locks the buttons only if that panel is still open.
#pragma once

#include <vector>

#include "activities/common/activity_room.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {

class activities : public engine::Component {
  public:
    static constexpr int kUpstairsScene = 4;
    static constexpr int kLevelSelectionScene = 2;
    static constexpr engine::Vec3 kTapRepairView{-3.22f, 0, -10};
    static constexpr engine::Vec3 kBedroomView{6.41f, 0, -10};
    static constexpr engine::Vec3 kSlideInPoint{-5.63f, 0, 0};
    static constexpr engine::Vec3 kBrokenTapAway{-13, 0, 0};
    static constexpr float kCameraDelay = 0.5f;
    static constexpr float kCameraSeconds = 1;
    static constexpr float kTakeAwaySeconds = 2;
    static constexpr float kSlideInSeconds = 3;

    // Repair parts mounted so far; 0 when the scene starts, raised by the
    // parts' drag as each reaches its spot.
    static inline int bathItemsDone = 0;

    // --- configured --------------------------------------------------------
    engine::Ref<engine::Button> characterButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::GameObject> btnUp;
    engine::Ref<engine::GameObject> bathroomActivityObject;
    engine::Ref<engine::GameObject> bathroomActivity;
    engine::Ref<engine::GameObject> brokenTapInActivity;
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::GameObject> latto;
    engine::Ref<engine::GameObject> tap;
    engine::Ref<engine::GameObject> barAlreadyPlaced;
    engine::Ref<engine::GameObject> lattoAlreadyPlaced;
    engine::Ref<engine::GameObject> tapAlreadyPlaced;
    engine::Ref<engine::GameObject> barScene;
    engine::Ref<engine::GameObject> lattoScene;
    engine::Ref<engine::GameObject> tapScene;
    engine::Ref<engine::GameObject> brokenTapScene;
    std::vector<engine::Ref<engine::GameObject>> tapObject;
    engine::Ref<engine::GameObject> bedActivityObject;
    engine::Ref<engine::GameObject> bedroomActivity;

    // --- operations ----------------------------------------------------------
    // Mounts the next part; `bathItemsDone`, already raised, decides which.
    void bathroomActivityFunc(engine::GameObject& myObject);
    // The tap repair's close button.
    void homeButtonbathroomActivity();
    // The bedroom panel's close button.
    void homeButton();
    void backToLevelSelection();

    void checkSetup(engine::SetupCheck& check) const override;
    void start() override;
    void update() override;

  private:
    void openTapRepair();
    void openBedroomPanel();
    void takeBrokenTapAway();
    void slideIn(const engine::Ref<engine::GameObject>& part);
    void mountNext(engine::GameObject& part, const engine::Ref<engine::GameObject>& shown);
    void finishTapRepair();
    void moveCameraTo(engine::Vec3 view, const engine::Ref<engine::GameObject>& panel);
    void setButtonsInteractable(bool on);
    bool panelOpen() const;
    void setHint(activity::Named<engine::SpriteRenderer>& hint, engine::Color color);

    activity::Named<engine::SpriteRenderer> hand_{"Hand 2"};
    activity::Named<engine::SpriteRenderer> indicator_{"indicator"};
    activity::Named<engine::ParticleSystem> task_{"task"};
    activity::Named<engine::AudioSource> taskSound_{"task-completed-2"};
    activity::Named<engine::ParticleSystem> brokenTapParticles_{"Broken Tap Particles"};
};

}  // namespace lantern
