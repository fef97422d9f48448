/*
 * Fills a type registry with the engine's own component types by calling the registration function
 * of each module in turn: physics, audio, animation, IK, render and UI.
 */
#include "platform/io/engine_types.h"

#include "platform/anim/animation.h"
#include "platform/anim/ik_chain.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render.h"
#include "platform/scene/type_registry.h"
#include "platform/ui/ui.h"

namespace engine {

void registerEngineTypes(TypeRegistry& r) {
    registerPhysicsTypes(r);
    registerAudioTypes(r);
    registerAnimationTypes(r);
    registerIkTypes(r);
    registerRenderTypes(r);
    registerUiTypes(r);
}

}  // namespace engine
