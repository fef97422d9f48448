// The character shelf: a strip under the bottom edge of the view with a row of
// standing points, one character each. A button slides the view down to show
// it (the characters on it grow to full size) and back (they shrink). While
// it is open the strip scrolls sideways, characters can be dragged out into
// the room and dropped back onto it, and a character dragged along the strip
// pushes its neighbours aside to open a gap where it hovers.
//
// The shelf is the first child of the main camera and carries the strip's
// sprite renderer; characters on it are the first children of its points.
// It listens to the touch dispatcher's events while it is enabled, which is
// whenever it is not fully closed. Decisions in docs/characters.md.
#pragma once

#include <vector>

#include "core/savable.h"
#include "platform/anim/tween.h"
#include "platform/base/math.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_widgets.h"

namespace lantern {

class CharacterManager;

class CharacterBarController : public SavableShelf {
  public:
    static inline engine::Ref<CharacterBarController> instance;
    static void resetClassWideState() { instance = {}; }

    // --- fields ----------------------------------------------------------
    bool isScrollingOff = false;
    bool isCharacterPanelOpen = false;
    bool isAutoGetStandingPoints = false;
    std::vector<engine::Ref<engine::Transform>> arrayOfStandingPoints;
    float CharacterScalingUpFactor = 0.7f;
    float CharacterScalingDownFactor = 0.1f;
    bool MakeScalingUpFactor_CharacterScale = false;
    engine::Ref<engine::Transform> characterPanelTransform;
    float ButtonYPositionWithHiddenPanel = 0;
    float ButtonYPositionWithShowingPanel = 0;
    engine::Ref<engine::SpriteRenderer> myBarRenderer;

    // --- operations --------------------------------------------------------
    void OpenPanel();
    // Also sound on a shelf that is closed already (the saver closes it
    // before every save, switched off or not): it then changes nothing.
    void ClosePanel() override;
    void PanelButtonFunction();
    // The nearest standing point without a character (taken points count as
    // 100 units away; all taken: 0).
    int FindTheNearestChild_WithoutParent(const engine::Transform& objectDragged) const;
    void CalculatePositionsData();

    // Every character standing on a point: a point's first child, and on a
    // full shelf the character put on point 0 beside it.
    std::vector<CharacterManager*> charactersOnPoints() const;

    // Read-only views of the working state, for tests and tools.
    bool ignoresTouches() const { return stop; }
    bool scrolling() const { return onTouchMove; }
    float panelHeightInWorld() const { return panelHeight; }
    float minimumX() const { return minimum_CameraX; }
    float maximumX() const { return maximum_CameraX; }

    // After the characters and attachers inside it have recorded their start
    // (it resets them when it closes at scene start), before the room saver.
    int executionOrder() const override { return 100; }
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    int FindTheNearestChildPoint(const engine::Transform& objectDragged) const;
    void OnTouchBegin(engine::Vec3 mosPosition);
    void OnTouchMoved();
    void OnTouchEnded();
    void SetPanelRelatedSettings();
    void ScaleUpCharacter();
    void ScaleDownCharacter();
    void openGap(engine::Transform& hovering);
    void moveCharacter(engine::Transform& character, engine::Transform& to);
    engine::Vec3 worldPoint(engine::Vec2 screen) const;
    bool stripContains(engine::Vec3 p) const;
    void setButtonInteractable(bool on);
    // Kills the slides of an open or close still under way.
    void stopSliding();
    // Fully closed: switched off, flags set, nothing sliding.
    bool closed() const;

    engine::Ref<engine::Button> characterPanelButton;
    engine::Ref<engine::Camera> myCamera;
    bool stop = true;
    engine::Vec3 location;
    bool onTouchMove = false;
    float panelHeight = 0;
    float originalPositionY = 0;
    float cameraInitPositionY = 0;
    float minimum_CameraX = 0;
    float maximum_CameraX = 0;
    engine::Vec3 TouchStartingPosition;
    engine::Vec3 currentTouchPosition;
    engine::Vec3 PanelStartingPostion;

    std::vector<engine::TweenHandle> slides_;
    bool started_ = false;
};

}  // namespace lantern
