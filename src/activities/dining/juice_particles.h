// The juice dispenser. Whatever sits in its trigger point "Juice Child" (a
// fruit dropped into the press) starts the stream "Juice Particles", which
// runs on until three seconds after the point is empty again; while the
// stream runs, the cup standing under it on "JuiceCupPlacing" fills.
#pragma once

#include "platform/anim/particle_system.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"

namespace lantern {

class Juiceparticles : public engine::Component {
  public:
    static constexpr const char* kStream = "Juice Particles";
    static constexpr const char* kTrigger = "Juice Child";
    static constexpr const char* kCupPlace = "JuiceCupPlacing";
    static constexpr double kRunOnSeconds = 3;

    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    void fillTheCupUnderneath(engine::Transform& cupPlace);

    engine::Ref<engine::ParticleSystem> stream_;
    engine::Ref<engine::Transform> trigger_;
    engine::Ref<engine::Transform> cupPlace_;
    engine::RoutineId pendingStop_ = 0;
};

}  // namespace lantern
