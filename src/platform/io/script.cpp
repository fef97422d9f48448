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
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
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
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

struct Syntax {
    std::string_view word;
    ScriptOp op;
    bool named;      // first argument is an object name
    int minNumbers;  // numbers after the name
    int maxNumbers;
    bool pointOptional;  // 0 or 2 numbers (up, sup)
    std::string_view usage;
};

constexpr Syntax kSyntax[] = {
    {"wait", ScriptOp::Wait, false, 1, 1, false, "wait SECONDS"},
    {"down", ScriptOp::Down, false, 2, 2, false, "down X Y"},
    {"move", ScriptOp::Move, false, 2, 3, false, "move X Y [SECONDS]"},
    {"up", ScriptOp::Up, false, 0, 2, true, "up [X Y]"},
    {"sdown", ScriptOp::ScreenDown, false, 2, 2, false, "sdown PX PY"},
    {"smove", ScriptOp::ScreenMove, false, 2, 3, false, "smove PX PY [SECONDS]"},
    {"sup", ScriptOp::ScreenUp, false, 0, 2, true, "sup [PX PY]"},
    {"tap", ScriptOp::Tap, true, 0, 0, false, "tap NAME"},
    {"drag", ScriptOp::Drag, true, 2, 3, false, "drag NAME X Y [SECONDS]"},
    {"click", ScriptOp::Click, true, 0, 0, false, "click NAME"},
    {"back", ScriptOp::Back, false, 0, 0, false, "back"},
    {"cancel", ScriptOp::Cancel, false, 0, 0, false, "cancel"},
};

// What a command asks of the touch before it, and leaves behind.
struct TouchRule {
    int needs;  // 1: a touch must be down, 0: none may be, -1: either
    int after;  // 1: down afterwards, 0: up afterwards, -1: unchanged
};

TouchRule touchRule(ScriptOp op) {
    switch (op) {
        case ScriptOp::Down:
        case ScriptOp::ScreenDown:
            return {0, 1};
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
            return {1, -1};
        case ScriptOp::Up:
        case ScriptOp::ScreenUp:
        case ScriptOp::Cancel:
            return {1, 0};
        case ScriptOp::Tap:
        case ScriptOp::Drag:
            return {0, 0};
        default:
            return {-1, -1};
    }
}

GameObject* findNamed(const World& world, std::string_view name) {
    if (name.find('/') != std::string_view::npos)
        return world.findPath(name);
    if (GameObject* o = world.find(name))
        return o;
    GameObject* hit = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (!hit && !o.destroyed() && o.name() == name)
            hit = &o;
    });
    return hit;
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript out;
    bool touching = false;
    int lineNo = 0;
    std::size_t pos = 0;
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
        if (syntax->named && cmd.name.empty()) {
            out.error = lineError(lineNo, "empty object name");
            return out;
        }

        TouchRule rule = touchRule(cmd.op);
        if (rule.needs == 1 && !touching) {
            out.error = lineError(lineNo, words[0] + " needs a touch down first");
            return out;
        }
        if (rule.needs == 0 && touching) {
            out.error = lineError(lineNo, words[0] + " while a touch is still down");
            return out;
        }
        if (rule.after != -1)
            touching = rule.after == 1;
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
    if (!(seconds > 0) || !(deltaTime > 0))
        return 0;
    return std::max<std::int64_t>(1, std::llround(seconds / static_cast<double>(deltaTime)));
}

std::int64_t ScriptPlayer::lengthOf(const ScriptCommand& c) const {
    const std::int64_t moveFrames = std::max<std::int64_t>(1, framesFor(c.seconds, delta_));
    switch (c.op) {
        case ScriptOp::Wait:
            return framesFor(c.seconds, delta_);
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
            return moveFrames;
        case ScriptOp::Tap:
            return 2;
        case ScriptOp::Drag:
            return moveFrames + 2;
        default:
            return 1;
    }
}

std::int64_t ScriptPlayer::totalFrames() const {
    std::int64_t n = 0;
    for (const auto& c : commands_)
        n += lengthOf(c);
    return n;
}

void ScriptPlayer::emitTouch(FrameInput& frame, TouchPhase phase) const {
    frame.touches.push_back({0, phase, position_});
}

bool ScriptPlayer::nextFrame(World& world, FrameInput& frame, std::string& error) {
    frame = FrameInput{};
    frame.deltaTime = delta_;
    frame.screenWidth = screenWidth_;
    frame.screenHeight = screenHeight_;

    while (!finished() && lengthOf(commands_[index_]) == 0)
        ++index_;
    if (finished()) {
        if (touching_)
            emitTouch(frame, TouchPhase::Stationary);
        return true;
    }

    const ScriptCommand& c = commands_[index_];
    const std::int64_t k = frameInCommand_;
    const std::int64_t length = lengthOf(c);
    auto toScreen = [&](Vec2 p) { return world.render().worldToScreen({p.x, p.y, 0}); };
    auto heldStill = [&] {
        if (touching_)
            emitTouch(frame, TouchPhase::Stationary);
    };
    // Step `i` of `n` from moveFrom_ to moveTo_; the last one lands exactly.
    auto moveStep = [&](std::int64_t i, std::int64_t n) {
        Vec2 before = position_;
        if (i >= n) {
            position_ = moveTo_;
        } else {
            float t = static_cast<float>(i) / static_cast<float>(n);
            position_ = {moveFrom_.x + (moveTo_.x - moveFrom_.x) * t,
                         moveFrom_.y + (moveTo_.y - moveFrom_.y) * t};
        }
        emitTouch(frame, position_ == before ? TouchPhase::Stationary : TouchPhase::Moved);
    };
    // The centre of the named object, in pixels.
    auto centreOf = [&](Vec2& out) {
        GameObject* o = findNamed(world, c.name);
        if (!o) {
            error = lineError(c.line, "no object named \"" + c.name + "\"");
            return false;
        }
        Vec3 centre;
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
            heldStill();
            break;
        case ScriptOp::Down:
        case ScriptOp::ScreenDown:
            position_ = c.op == ScriptOp::Down ? toScreen(c.point) : c.point;
            touching_ = true;
            emitTouch(frame, TouchPhase::Began);
            break;
        case ScriptOp::Move:
        case ScriptOp::ScreenMove:
            if (k == 0) {
                moveFrom_ = position_;
                moveTo_ = c.op == ScriptOp::Move ? toScreen(c.point) : c.point;
            }
            moveStep(k + 1, length);
            break;
        case ScriptOp::Up:
        case ScriptOp::ScreenUp:
            if (c.hasPoint)
                position_ = c.op == ScriptOp::Up ? toScreen(c.point) : c.point;
            emitTouch(frame, TouchPhase::Ended);
            touching_ = false;
            break;
        case ScriptOp::Cancel:
            emitTouch(frame, TouchPhase::Cancelled);
            touching_ = false;
            break;
        case ScriptOp::Tap:
        case ScriptOp::Drag:
            if (k == 0) {
                if (!centreOf(position_))
                    return false;
                touching_ = true;
                emitTouch(frame, TouchPhase::Began);
                moveFrom_ = position_;
                if (c.op == ScriptOp::Drag)
                    moveTo_ = toScreen(c.point);
            } else if (k == length - 1) {
                emitTouch(frame, TouchPhase::Ended);
                touching_ = false;
            } else {
                moveStep(k, length - 2);
            }
            break;
        case ScriptOp::Click:
            if (!findNamed(world, c.name)) {
                error = lineError(c.line, "no object named \"" + c.name + "\"");
                return false;
            }
            frame.clickedButtons.push_back(c.name);
            heldStill();
            break;
        case ScriptOp::Back:
            frame.backPressed = true;
            heldStill();
            break;
    }

    if (++frameInCommand_ >= length) {
        ++index_;
        frameInCommand_ = 0;
    }
    return true;
}

}  // namespace engine
