/*
 * Fills one type registry by passing the same reference through the physics, audio, animation,
 * render and UI modules in turn.
 */
#include "platform/engine_types.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/type_registry.h"
#include "platform/ui.h"

namespace engine {

void registerEngineTypes(TypeRegistry& r) {
    registerPhysicsTypes(r);
    registerAudioTypes(r);
    registerAnimationTypes(r);
    registerRenderTypes(r);
    registerUiTypes(r);
}

}  // namespace engine
