// The frame order, written once. Each phase sees what the phases before it
// did in the same frame; the comments say why it sits where it does.
#include "platform/anim/animation.h"
#include "platform/anim/tween_manager.h"
#include "platform/app/app_services.h"
#include "platform/base/check.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace engine {

void World::step(const FrameInput& frame) {
    ENGINE_ASSERT(!lifecycle_.inFrame(), "World::step was called during a frame");
    if (lifecycle_.inFrame())
        return;
    lifecycle_.setInFrame(true);
    // 1. Time first: everything below reads this frame's delta and clock.
    time_.advance(frame.deltaTime);
    // 2. Input next, so every later phase sees the same touches and pointer.
    input_->beginFrame(frame);
    // 3. Starts before anything reports to a component: whatever was enabled
    //    since the last frame has run start before its first press or update.
    lifecycle_.runStarts();
    // 4. The UI before the world's colliders: a press on a button is the
    //    button's, and pointer-over-UI answers are current for the updates.
    ui_->step(frame);
    // 5. Press, drag and release reports on colliders, before the updates
    //    that react to what was pressed.
    physics_->dispatchPointer();
    // 6. The per-frame steps of every component, in execution order.
    lifecycle_.runUpdates();
    // 7. Routines after the updates, so a wait of S seconds started in an
    //    update ends in the same frame as a tween of S seconds made beside it.
    routines_.step(time_.time(), time_.unscaledTime());
    // 8. Tweens after the game moved things, so a tween made this frame
    //    starts from where the game left its target.
    tweens_->step(time_.deltaTime());
    // 9. Animators and particles after the tweens: a clip's keys win over a
    //    tween on the same property, and animation events see the frame's
    //    final positions.
    animation_->step(time_.deltaTime());
    // 10. Web answers last among the game's callbacks: they run on the main
    //     thread between the frame's work and its clean-up.
    app_->pollWeb();
    // 11. Objects destroyed during the frame go now, after every phase that
    //     might still hold them.
    lifecycle_.flushDestroyed();
    lifecycle_.setInFrame(false);
    // 12. A pending scene load replaces the scene once the frame is over, so
    //     no phase runs half in the old scene and half in the new one; what
    //     the new scene's awake and enable steps destroy goes at once.
    scenes_->applyPending();
    lifecycle_.flushDestroyed();
}

}  // namespace engine
