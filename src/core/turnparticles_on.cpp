#include "core/turnparticles_on.h"

#include "platform/anim/particle_system.h"

namespace lantern {

void TurnparticlesOn::StartEffect(engine::Transform*) {
    // Area → its first point → the prop resting there → that prop's first
    // child, which carries the effect. Any link missing: nothing sparkles.
    engine::Transform* point = transform().child(0);
    engine::Transform* prop = point ? point->child(0) : nullptr;
    engine::Transform* holder = prop ? prop->child(0) : nullptr;
    auto* effect = holder ? holder->gameObject().getComponent<engine::ParticleSystem>() : nullptr;
    if (!effect) {
        reportOnce(!point  ? "TurnparticlesOn: the area has no first point"
                   : !prop ? "TurnparticlesOn: nothing rests on the area's first point"
                           : "TurnparticlesOn: the prop on the first point has no first child "
                             "with a ParticleSystem");
        return;
    }
    effect->play();
}

}  // namespace lantern
