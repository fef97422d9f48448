/*
 * Steps a session through a fixed number of frames fed by a script player, and stops early when
 * the script reports an error or the game asks to quit.
 */
#include "headless_host.h"

#include "platform/app/app_services.h"
#include "platform/render/render.h"
#include "session.h"

RunOutcome HeadlessHost::run(Session& session) {
    engine::ScriptPlayer player(plan_.script, plan_.deltaTime);
    long long total = 0;
    // An explicit count wins over the script's length, so it can cut a script short or run on past
    // its end.
    if (plan_.frames)
        total = *plan_.frames;
    else if (plan_.script.empty())
        total = engine::ScriptPlayer::framesFor(1.0, plan_.deltaTime);
    else
        total = player.totalFrames();

    RunOutcome out;
    for (; out.frames < total; ++out.frames) {
        engine::FrameInput frame;
        std::string error;
        if (!player.nextFrame(session.world(), frame, error)) {
            out.exitCode = 1;
            out.message = plan_.scriptName + ": " + error;
            return out;
        }
        session.step(frame);
        // Painted once a frame, as a window host does, since overlay hooks
        // may advance state of their own (the screen fader's alpha).
        lastOverlay_ = session.world().render().paintOverlay();
        if (session.world().app().quitRequested()) {
            // The frame that quit has been stepped, but break skips the loop's own increment, so
            // it is counted here.
            ++out.frames;
            break;
        }
    }
    if (session.world().app().quitRequested())
        out.note = "the game quit";
    else if (!player.finished())
        out.note = "the script was cut off after " + std::to_string(out.frames) + " frames";
    return out;
}
