// The drag of a robot's loose part: a part picked up is lifted above the
// factory ("UI_Layer", order 5) and the screen stops panning; the moment its
// position enters the assembly area in the middle of the screen, the
// factory mounts it onto its slot, in that same drag step. Let go anywhere
// else, it goes back where it was picked up, on "Default" with the order it
// had. A part is one sprite renderer of its own, or children that each carry
// one (arms, legs); the order of such a part is read from its first child.
#pragma once

#include <vector>

#include "activities/common/activity_drag.h"

namespace engine {
class SpriteRenderer;
}

namespace lantern {

class RobotFactory;

class RobotDrag : public ActivityDrag {
  public:
    // Strict on both axes.
    static constexpr ActivityRect kAssemblyArea{-1.37f, 1.02f, -1.39f, 1.38f};
    static constexpr const char* kPickUpSound = "Drag";
    static constexpr const char* kHeldLayer = "UI_Layer";
    static constexpr int kHeldOrder = 5;

    void checkSetup(engine::SetupCheck& check) const override;

  protected:
    void pressed() override;
    void dragged(const engine::Vec3& t) override;
    void released() override;

  private:
    // The part's own renderer, or its children's (those that have one).
    std::vector<engine::SpriteRenderer*> renderers() const;
    RobotFactory* factory() const;
};

}  // namespace lantern
