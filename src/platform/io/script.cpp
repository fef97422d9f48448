/*
 * Turns a text script of touches, waits and button presses into commands and plays them back as
 * one FrameInput per frame. parseScript stops at the first error and tracks which fingers are
 * down, so lifting a finger that is not down is refused before playing. ScriptPlayer walks through
 * the commands: lengthOf gives their frames, nextFrame performs one frame of the current command
 * on the finger state, and emitTouches reports that state. Objects and world points are looked up
 * only as their command plays, so a missing object is an error of nextFrame.
 */
#include "platform/io/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace engine {

namespace {

// Longer waits are surely typos, and would make a run that never ends.
constexpr float kMaxSeconds = 86400;

std::string lineError(int line, const std::string& why) {
    return "line " + std::to_string(line) + ": " + why;
}

// Splits a line into words; double quotes keep blanks and '#', and a '#'
// outside quotes ends the line.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& why) {
    // Example: tap "Big Door" # open it gives the two words tap and Big Door. Words are appended
    // to `out`, which the caller passes in empty.
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        std::string word;
        // A quote counts only at the start of a word: ab"c d" gives the words ab"c and d". An
        // empty pair of quotes gives an empty word.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; before other characters
                // it stays in the word.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    q = line[i++];
                word += q;
            }
            if (!closed) {
                why = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#')
                word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return true;
}

bool parseNumber(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // The whole word has to be used up, so "12px" fails. from_chars accepts "inf" and "nan", which
    // the last test refuses.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// One row of the command table: how a word maps to an operation and which arguments parseScript
// lets through.
struct Syntax {
    std::string_view word;
    ScriptOp op;
    bool named;      // first argument is an object name
    int minNumbers;  // numbers after the name
    int maxNumbers;
    bool pointOptional;  // 0 or 2 numbers (up, sup)
    std::string_view usage;
    // Index into the finger arrays of parser and player, so it has to stay below
    // ScriptPlayer::kFingers.
    int finger = 0;
};

// Words are compared whole, so the second finger's commands have rows of their own that share an
// operation with the first finger's and differ in `finger`. A new operation also needs its cases
// in touchRule, lengthOf and nextFrame where the defaults do not fit.
constexpr Syntax kSyntax[] = {
    {"wait", ScriptOp::Wait, false, 1, 1, false, "wait SECONDS"},
    {"down", ScriptOp::Down, false, 2, 2, false, "down X Y"},
    {"move", ScriptOp::Move, false, 2, 3, false, "move X Y [SECONDS]"},
    {"up", ScriptOp::Up, false, 0, 2, true, "up [X Y]"},
    {"sdown", ScriptOp::ScreenDown, false, 2, 2, false, "sdown PX PY"},
    {"smove", ScriptOp::ScreenMove, false, 2, 3, false, "smove PX PY [SECONDS]"},
    {"sup", ScriptOp::ScreenUp, false, 0, 2, true, "sup [PX PY]"},
    {"down2", ScriptOp::Down, false, 2, 2, false, "down2 X Y", 1},
    {"move2", ScriptOp::Move, false, 2, 3, false, "move2 X Y [SECONDS]", 1},
    {"up2", ScriptOp::Up, false, 0, 2, true, "up2 [X Y]", 1},
    {"sdown2", ScriptOp::ScreenDown, false, 2, 2, false, "sdown2 PX PY", 1},
    {"smove2", ScriptOp::ScreenMove, false, 2, 3, false, "smove2 PX PY [SECONDS]", 1},
    {"sup2", ScriptOp::ScreenUp, false, 0, 2, true, "sup2 [PX PY]", 1},
    {"tap", ScriptOp::Tap, true, 0, 0, false, "tap NAME"},
    {"drag", ScriptOp::Drag, true, 2, 3, false, "drag NAME X Y [SECONDS]"},
    {"click", ScriptOp::Click, true, 0, 0, false, "click NAME"},
    {"back", ScriptOp::Back, false, 0, 0, false, "back"},
    {"cancel", ScriptOp::Cancel, false, 0, 0, false, "cancel"},
};

// What a command asks of its finger before it, and leaves behind.
struct TouchRule {
    int needs;  // 1: the finger must be down, 0: it may not be, -1: either
    int after;  // 1: down afterwards, 0: up afterwards, -1: unchanged
};

TouchRule touchRule(ScriptOp op) {
    switch (op) {
        case ScriptOp::Down:
        case ScriptOp::ScreenDown:
            return {0, 1};
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
        case ScriptOp::Up:
        case ScriptOp::ScreenUp:
            // Both need a finger that is down; an up leaves it up, while a move changes nothing.
            return {1, op == ScriptOp::Up || op == ScriptOp::ScreenUp ? 0 : -1};
        case ScriptOp::Tap:
        case ScriptOp::Drag:
            // These press and lift within the one command, so the finger is free before and after.
            return {0, 0};
        default:
            return {-1, -1};
    }
}

// Whether the fingers allow the command, and what they are afterwards; the
// reason goes to `why` when they do not.
bool followTouchRule(const ScriptCommand& cmd, std::string_view word, bool (&down)[2],
                     std::string& why) {
    // Cancel concerns both fingers at once, which a rule for a single finger cannot express. One
    // finger down is enough.
    if (cmd.op == ScriptOp::Cancel) {
        if (!down[0] && !down[1]) {
            why = "cancel needs a touch down first";
            return false;
        }
        down[0] = down[1] = false;
        return true;
    }
    const TouchRule rule = touchRule(cmd.op);
    bool& finger = down[cmd.finger];
    const char* which = cmd.finger == 0 ? "a touch" : "the second finger";
    if (rule.needs == 1 && !finger) {
        why = std::string(word) + " needs " + which + " down first";
        return false;
    }
    if (rule.needs == 0 && finger) {
        why = std::string(word) + " while " + which + " is still down";
        return false;
    }
    // Reached only when the command is allowed, so a refused one leaves `down` unchanged.
    if (rule.after != -1)
        finger = rule.after == 1;
    return true;
}

GameObject* findNamed(const World& world, std::string_view name) {
    // A slash makes the name a path, and then no search by plain name follows if the path leads
    // nowhere.
    if (name.find('/') != std::string_view::npos)
        return world.findPath(name);
    if (GameObject* o = world.find(name))
        return o;
    GameObject* hit = nullptr;
    // Fallback when find has no answer: the first object visited that has the name and is not
    // destroyed. The visit cannot be cut short, so `!hit` keeps later matches from replacing it.
    world.forEachObject([&](GameObject& o) {
        if (!hit && !o.destroyed() && o.name() == name)
            hit = &o;
    });
    return hit;
}

}  // namespace

// On an error the result still holds the commands of the lines before it, so callers have to look
// at `error` first.
ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    bool touching[ScriptPlayer::kFingers] = {false, false};
    int lineNo = 0;
    std::size_t pos = 0;
    // The last line needs no newline: when none is found, pos becomes size + 1 and ends the loop.
    // The text "up\n" gives the line "up" and then an empty one, which is skipped.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;

        std::vector<std::string> words;
        std::string why;
        if (!tokenize(line, words, why)) {
            out.error = lineError(lineNo, why);
            return out;
        }
        if (words.empty())
            continue;

        const Syntax* syntax = nullptr;
        for (const Syntax& s : kSyntax)
            if (s.word == words[0])
                syntax = &s;
        if (!syntax) {
            out.error = lineError(lineNo, "unknown command \"" + words[0] + "\"");
            return out;
        }

        const int args = static_cast<int>(words.size()) - 1;
        const int numbers = args - (syntax->named ? 1 : 0);
        // drag NAME X Y has 3 arguments and 2 numbers. A bare tap has none and is stopped by args
        // >= 1, so words[1] exists below. "up 5" lies within 0 to 2 numbers but is half a point,
        // hence the last test.
        const bool countOk = (syntax->named ? args >= 1 : true) && numbers >= syntax->minNumbers &&
                             numbers <= syntax->maxNumbers &&
                             !(syntax->pointOptional && numbers == 1);
        if (!countOk) {
            out.error = lineError(lineNo, "expected \"" + std::string(syntax->usage) + "\", got " +
                                              std::to_string(args) +
                                              (args == 1 ? " argument" : " arguments"));
            return out;
        }

        ScriptCommand cmd;
        cmd.op = syntax->op;
        cmd.line = lineNo;
        cmd.finger = syntax->finger;
        std::size_t w = 1;
        if (syntax->named)
            cmd.name = words[w++];
        std::vector<float> values;
        for (; w < words.size(); ++w) {
            float v = 0;
            if (!parseNumber(words[w], v)) {
                out.error = lineError(lineNo, "\"" + words[w] + "\" is not a number");
                return out;
            }
            values.push_back(v);
        }
        // The count check has made sure of one value for wait. For the others the first two form
        // the point and a third is the duration; a bare up leaves hasPoint unset.
        if (cmd.op == ScriptOp::Wait) {
            cmd.seconds = values[0];
        } else if (values.size() >= 2) {
            cmd.point = {values[0], values[1]};
            cmd.hasPoint = true;
            if (values.size() == 3)
                cmd.seconds = values[2];
        }
        if (cmd.seconds < 0 || cmd.seconds > kMaxSeconds) {
            out.error = lineError(lineNo, "seconds must be between 0 and 86400");
            return out;
        }
        // A quoted empty name counts as an argument, so it gets past the count check and has to be
        // caught here.
        if (syntax->named && cmd.name.empty()) {
            out.error = lineError(lineNo, "empty object name");
            return out;
        }

        // The last check of a line, so `touching` follows only commands that are added to the
        // script.
        if (!followTouchRule(cmd, words[0], touching, why)) {
            out.error = lineError(lineNo, why);
            return out;
        }
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

// --- playing ----------------------------------------------------------------

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, float deltaTime, int screenWidth,
                           int screenHeight)
    : commands_(std::move(commands)),
      delta_(deltaTime),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight) {}

std::int64_t ScriptPlayer::framesFor(double seconds, float deltaTime) {
    // Written as negations so that NaN also gives 0 frames.
    if (!(seconds > 0) || !(deltaTime > 0))
        return 0;
    // Rounds to the nearest frame but at least one: with a delta of 0.25, 1 second is 4 frames,
    // and 0.1 second rounds to 0 and becomes 1.
    return std::max<std::int64_t>(1, std::llround(seconds / static_cast<double>(deltaTime)));
}

// Has to agree with nextFrame, which uses this length to tell a command's last frame. Only a wait
// can be 0 frames long; a move without a duration takes one.
std::int64_t ScriptPlayer::lengthOf(const ScriptCommand& c) const {
    const std::int64_t moveFrames = std::max<std::int64_t>(1, framesFor(c.seconds, delta_));
    switch (c.op) {
        case ScriptOp::Wait:
            return framesFor(c.seconds, delta_);
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
            return moveFrames;
        case ScriptOp::Tap:
            // One frame to press and one to lift.
            return 2;
        case ScriptOp::Drag:
            // A press, the moves and a lift: 1 second at a delta of 0.25 is 4 + 2 = 6 frames.
            return moveFrames + 2;
        default:
            return 1;
    }
}

// Counts the whole script, however far playing has come.
std::int64_t ScriptPlayer::totalFrames() const {
    std::int64_t n = 0;
    for (const auto& c : commands_)
        n += lengthOf(c);
    return n;
}

void ScriptPlayer::press(int finger, Vec2 position) {
    Finger& f = fingers_[finger];
    f.position = position;
    f.down = true;
    f.phase = TouchPhase::Began;
    // The finger must not be in the list yet, or it would be reported twice a frame; the touch
    // rules of the parser see to that.
    downOrder_.push_back(finger);
}

void ScriptPlayer::lift(int finger, TouchPhase phase) {
    // Changes the phase only. The finger stays in downOrder_ so that emitTouches can report its
    // last touch before removing it.
    fingers_[finger].phase = phase;
}

void ScriptPlayer::emitTouches(FrameInput& frame) {
    // Touches go out in the order the fingers were pressed, whatever their ids.
    for (int id : downOrder_)
        frame.touches.push_back({id, fingers_[id].phase, fingers_[id].position});
    std::erase_if(downOrder_, [&](int id) {
        Finger& f = fingers_[id];
        const bool gone = f.phase == TouchPhase::Ended || f.phase == TouchPhase::Cancelled;
        if (gone)
            f.down = false;
        // A finger that no command touches in the next frame is then reported as Stationary, not
        // as Began or Moved again.
        f.phase = TouchPhase::Stationary;
        return gone;
    });
}

// Returns false with `error` set when a named object cannot be used. The position in the script
// has not advanced then, so another call tries the same command again.
bool ScriptPlayer::nextFrame(World& world, FrameInput& frame, std::string& error) {
    frame = FrameInput{};
    frame.deltaTime = delta_;
    frame.screenWidth = screenWidth_;
    frame.screenHeight = screenHeight_;

    // Commands of no length, such as "wait 0", are passed over here so that they do not use up a
    // frame.
    while (!finished() && lengthOf(commands_[index_]) == 0)
        ++index_;
    // After the end, frames still carry fingers that were left down.
    if (finished()) {
        emitTouches(frame);
        return true;
    }

    const ScriptCommand& c = commands_[index_];
    Finger& finger = fingers_[c.finger];
    const std::int64_t k = frameInCommand_;
    const std::int64_t length = lengthOf(c);
    auto toScreen = [&](Vec2 p) { return world.render().worldToScreen({p.x, p.y, 0}); };
    // Step `i` of `n` from moveFrom_ to moveTo_; the last one lands exactly.
    auto moveStep = [&](std::int64_t i, std::int64_t n) {
        Vec2 before = finger.position;
        // From x 100 to 200 in 4 steps the finger is at 125, 150, 175 and then exactly 200, free
        // of rounding.
        if (i >= n) {
            finger.position = moveTo_;
        } else {
            float t = static_cast<float>(i) / static_cast<float>(n);
            finger.position = {moveFrom_.x + (moveTo_.x - moveFrom_.x) * t,
                               moveFrom_.y + (moveTo_.y - moveFrom_.y) * t};
        }
        // A step that leaves the position equal, such as a move to where the finger already is, is
        // no movement.
        finger.phase = finger.position == before ? TouchPhase::Stationary : TouchPhase::Moved;
    };
    // The centre of the named object, in pixels.
    auto centreOf = [&](Vec2& out) {
        GameObject* o = findNamed(world, c.name);
        if (!o) {
            error = lineError(c.line, "no object named \"" + c.name + "\"");
            return false;
        }
        Vec3 centre;
        // The collider's bounds win over the renderer's when an object has both.
        if (auto* collider = o->getComponent<Collider2D>()) {
            centre = collider->bounds().center;
        } else if (auto* renderer = o->getComponent<Renderer>()) {
            centre = renderer->bounds().center;
        } else {
            error = lineError(c.line, "object \"" + c.name + "\" has no collider or renderer");
            return false;
        }
        out = world.render().worldToScreen(centre);
        return true;
    };

    switch (c.op) {
        case ScriptOp::Wait:
            break;
        case ScriptOp::Down:
        case ScriptOp::ScreenDown:
            press(c.finger, c.op == ScriptOp::Down ? toScreen(c.point) : c.point);
            break;
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
            // Start and target are fixed on the first frame, so a camera that moves during the
            // command does not shift the target. Both fingers can share these fields because one
            // command plays at a time.
            if (k == 0) {
                moveFrom_ = finger.position;
                moveTo_ = c.op == ScriptOp::Move ? toScreen(c.point) : c.point;
            }
            // Counting from k + 1 makes the first frame move already and the last one reach the
            // target.
            moveStep(k + 1, length);
            break;
        case ScriptOp::Up:
        case ScriptOp::ScreenUp:
            // The touch ends at the new point directly, with no Moved frame before it.
            if (c.hasPoint)
                finger.position = c.op == ScriptOp::Up ? toScreen(c.point) : c.point;
            lift(c.finger, TouchPhase::Ended);
            break;
        case ScriptOp::Cancel:
            // lift leaves downOrder_ alone, so it can be called while looping over the list.
            for (int id : downOrder_)
                lift(id, TouchPhase::Cancelled);
            break;
        case ScriptOp::Tap:
        case ScriptOp::Drag:
            // For a drag of 6 frames, k = 0 presses, 1 to 4 are steps of 4, and 5 lifts. A tap has
            // k = 0 and 1 only, so it never reaches moveStep and needs no moveTo_.
            if (k == 0) {
                Vec2 centre;
                if (!centreOf(centre))
                    return false;
                press(c.finger, centre);
                moveFrom_ = centre;
                if (c.op == ScriptOp::Drag)
                    moveTo_ = toScreen(c.point);
            } else if (k == length - 1) {
                lift(c.finger, TouchPhase::Ended);
            } else {
                moveStep(k, length - 2);
            }
            break;
        case ScriptOp::Click:
            // The lookup only proves that the object exists; the click is passed on by name and
            // involves no touch.
            if (!findNamed(world, c.name)) {
                error = lineError(c.line, "no object named \"" + c.name + "\"");
                return false;
            }
            frame.clickedButtons.push_back(c.name);
            break;
        case ScriptOp::Back:
            frame.backPressed = true;
            break;
    }
    // Runs for every command, waits included, so held fingers appear in each frame. It has to come
    // after the switch, which sets this frame's phases.
    emitTouches(frame);

    if (++frameInCommand_ >= length) {
        ++index_;
        frameInCommand_ = 0;
    }
    return true;
}

}  // namespace engine
