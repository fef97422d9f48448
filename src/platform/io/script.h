// Input scripts for headless runs: a text file of commands, played back as one
// FrameInput per frame.
//
// One command a line; `#` starts a comment; names with blanks (or a `#`) go in
// double quotes ("Fridge Open "), with \" and \\ as escapes. Commands:
//   wait S               let S seconds of frames pass (a held touch stays still)
//   down X Y             touch at a world point            (1 frame, Began)
//   move X Y [S]         move the touch to a world point   (over S seconds, else 1 frame)
//   up [X Y]             lift the touch (optionally at a world point; 1 frame)
//   sdown PX PY          as down, in screen pixels (origin bottom-left)
//   smove PX PY [S]      as move, in screen pixels
//   sup [PX PY]          as up, in screen pixels
//   tap NAME             down and up on the centre of the object (2 frames)
//   drag NAME X Y [S]    down on the object, move to a world point, up
//   click NAME           click the UI button of that name (1 frame)
//   back                 press the back key (1 frame)
//   cancel               the system takes every touch away (1 frame, Cancelled)
//   down2, move2, up2,   the same for a second finger, so that two touches can
//   sdown2, smove2, sup2   be on the glass at once (tap and drag use the first)
// An object's centre is that of its collider's bounds, else its renderer's.
// Names are exact object names or '/'-separated paths from a scene root.
//
// Frames: S seconds are round(S / delta) frames, at least one when S > 0.
// Touch phases are what a device reports: Began in the frame of the down,
// Moved in each frame the position changes, Stationary while held still,
// Ended (or Cancelled) in the frame of the up. Each frame lists the fingers
// that are down in the order they went down (finger ids 0 and 1), so the
// first touch is whichever finger has been down longest; a finger that is not
// the one moving reports Stationary. World points become pixels
// through the main camera when the command starts, and moves run in pixels,
// as a finger on glass does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/input/frame_input.h"
#include "platform/scene/fwd.h"

namespace engine {

enum class ScriptOp {
    Wait,
    Down,
    Move,
    Up,
    ScreenDown,
    ScreenMove,
    ScreenUp,
    Tap,
    Drag,
    Click,
    Back,
    Cancel
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    std::string name;       // tap, drag, click
    Vec2 point;             // world units, or pixels for the s- commands
    bool hasPoint = false;  // up and sup may go without
    float seconds = 0;      // wait, move, smove, drag; 0 is a single frame for moves
    int finger = 0;         // 0 for the first finger, 1 for the second (down2 ...)
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: why"; empty when the script is sound
    bool ok() const { return error.empty(); }
};

// Checks every line, including that touches go down before they move or come up.
ParsedScript parseScript(std::string_view text);

class ScriptPlayer {
  public:
    ScriptPlayer(std::vector<ScriptCommand> commands, float deltaTime, int screenWidth = 1200,
                 int screenHeight = 800);

    // Fills the input of the next frame. After the last command frames carry
    // no new input (a touch still down stays down, Stationary). Returns false,
    // with "line N: why" in `error`, when a command cannot be carried out in
    // the world as it is (an object that is not there).
    bool nextFrame(World& world, FrameInput& frame, std::string& error);

    bool finished() const { return index_ >= commands_.size(); }
    // Frames the whole script takes; known up front since every command's
    // length follows from its arguments and the delta.
    std::int64_t totalFrames() const;
    // The number of frames `seconds` take at `deltaTime`.
    static std::int64_t framesFor(double seconds, float deltaTime);

    static constexpr int kFingers = 2;

  private:
    struct Finger {
        bool down = false;
        Vec2 position;                              // in pixels
        TouchPhase phase = TouchPhase::Stationary;  // what this frame reports
    };
    std::int64_t lengthOf(const ScriptCommand& c) const;
    // Puts the fingers that are down into the frame, in the order they went
    // down, then lets go of those that ended.
    void emitTouches(FrameInput& frame);
    void press(int finger, Vec2 position);
    void lift(int finger, TouchPhase phase);

    std::vector<ScriptCommand> commands_;
    float delta_;
    int screenWidth_, screenHeight_;
    std::size_t index_ = 0;
    std::int64_t frameInCommand_ = 0;
    Finger fingers_[kFingers];
    std::vector<int> downOrder_;  // fingers that are down, the longest-held first
    Vec2 moveFrom_;               // where the current move started
    Vec2 moveTo_;                 // and where it ends
};

}  // namespace engine
