/*
 * Lets the desktop loop step the session through a callback, then copies the loop's outcome into a
 * RunOutcome.
 */
#include "sdl_host.h"

#include "session.h"

RunOutcome SdlHost::run(Session& session) {
    const engine::sdl::DesktopOutcome r = engine::sdl::runDesktop(
        session.world(), [&](const engine::FrameInput& f) { session.step(f); }, options_);
    RunOutcome out;
    out.exitCode = r.exitCode;
    out.message = r.message;
    out.note = r.note;
    out.frames = r.frames;
    return out;
}
