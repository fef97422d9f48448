/*
 * Checks a small touch script language in two stages. parseScript turns text into commands and
 * reports a bad line by its number without needing a world; ScriptPlayer then turns the commands
 * into one FrameInput per frame, finding named objects in a World. The play helper drives the
 * second stage: it asks for a frame's input, steps the world with it and keeps a record. Frame
 * indices in the tests follow from the length of the commands: a down, an up, a click or a back
 * takes one frame, a tap two, and a timed wait or move its seconds times 60.
 */
#include "platform/io/script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// At this step 0.05 seconds is 3 frames, a length the touch tests below rely on.
constexpr float kDt = 1.0f / 60.0f;

// The parse test looks for expected anywhere in the error, while the play test compares the whole
// message, so a shortened text works only in the first.
struct BadLine {
    const char* script;
    const char* expected;
};

TEST(ScriptParse, BadLinesNameTheirLine) {
    const BadLine cases[] = {
        {"wait 1\njump 2 3", "line 2: unknown command \"jump\""},
        {"# comment\n\nmove 1", "line 3: expected \"move X Y [SECONDS]\", got 1 argument"},
        {"down 1 2 3", "line 1: expected \"down X Y\", got 3 arguments"},
        {"down 0 0\nup 1", "line 2: expected \"up [X Y]\""},
        {"tap", "line 1: expected \"tap NAME\", got 0 arguments"},
        {"wait 1\n  wait abc", "line 2: \"abc\" is not a number"},
        {"down 1 2x", "line 1: \"2x\" is not a number"},
        {"wait nan", "line 1: \"nan\" is not a number"},
        {"wait -1", "line 1: seconds must be between 0 and 86400"},
        {"tap \"Fridge", "line 1: unterminated quote"},
        {"up", "line 1: up needs a touch down first"},
        {"down 0 0\nsdown 1 1", "line 2: sdown while a touch is still down"},
        {"down 0 0\nup\nmove 1 1", "line 3: move needs a touch down first"},
        {"sdown 1 1\ntap Cup", "line 2: tap while a touch is still down"},
        {"drag Cup 1", "line 1: expected \"drag NAME X Y [SECONDS]\""},
        {"down 0 0\nmove2 1 1", "line 2: move2 needs the second finger down first"},
        {"down2 0 0\nsdown2 1 1", "line 2: sdown2 while the second finger is still down"},
        {"down2 0 0\nup", "line 2: up needs a touch down first"},
        {"down2 0 0\ncancel\nup2", "line 3: up2 needs the second finger down first"},
        {"cancel", "line 1: cancel needs a touch down first"},
    };
    for (const auto& c : cases) {
        ParsedScript s = parseScript(c.script);
        EXPECT_THAT(s.error, HasSubstr(c.expected)) << c.script;
    }
}

TEST(ScriptParse, QuotesCommentsAndBlankLines) {
    ParsedScript s = parseScript(
        "# a whole-line comment\r\n"
        "\n"
        "tap \"Fridge Open \"   # the name ends in a blank\n"
        "click \"say \\\"hi\\\" #1\"\n"
        "\twait 0.5\n"
        "back");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].name, "Fridge Open ");
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].name, "say \"hi\" #1");
    EXPECT_EQ(s.commands[2].seconds, 0.5f);
    EXPECT_EQ(s.commands[3].op, ScriptOp::Back);
    EXPECT_EQ(s.commands[3].line, 6);
}

// Plays a script against a world, stepping it, and records what each frame
// carried.
struct Played {
    // Indexed by frame, in step with frames; a frame without touches has an empty list.
    std::vector<std::vector<Touch>> touches;
    std::vector<FrameInput> frames;
    // Stays empty unless a frame could not be produced.
    std::string error;
};

// extraFrames runs on past the end of the script to show what the player gives once its commands
// are used up; 0 stops at the last scripted frame.
Played play(World& world, const std::string& text, int extraFrames = 1) {
    ParsedScript s = parseScript(text);
    EXPECT_TRUE(s.ok()) << s.error;
    ScriptPlayer player(s.commands, kDt);
    Played out;
    const std::int64_t total = player.totalFrames() + extraFrames;
    for (std::int64_t i = 0; i < total; ++i) {
        FrameInput f;
        // A failing frame is neither stepped nor recorded, so the record holds only the frames
        // before it.
        if (!player.nextFrame(world, f, out.error))
            break;
        world.step(f);
        out.frames.push_back(f);
        out.touches.push_back(f.touches);
    }
    return out;
}

// Frames without a touch are dropped, so positions in the result are not frame numbers. It suits
// one-finger scripts only, as a second touch in a frame fails the check.
std::vector<TouchPhase> phases(const Played& p) {
    std::vector<TouchPhase> out;
    for (const auto& t : p.touches) {
        EXPECT_LE(t.size(), 1u);
        if (!t.empty())
            out.push_back(t[0].phase);
    }
    return out;
}

using P = TouchPhase;

TEST(ScriptPlay, TouchPhasesFollowTheFinger) {
    World world;
    // 3 still frames, a 3-frame move, then the up.
    Played p = play(world, "down 0 0\nwait 0.05\nmove 1 0 0.05\nup", 2);
    // Frame 0 is the down, 1 to 3 the wait, 4 to 6 the move and 7 the up. With the 2 extra frames
    // that makes 10.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(phases(p), (std::vector<P>{P::Began, P::Stationary, P::Stationary, P::Stationary,
                                         P::Moved, P::Moved, P::Moved, P::Ended}));
    EXPECT_EQ(p.touches.size(), 10u);
    EXPECT_TRUE(p.touches[8].empty());  // nothing after the up
    Vec2 start = world.render().worldToScreen({0, 0, 0});
    Vec2 end = world.render().worldToScreen({1, 0, 0});
    EXPECT_EQ(p.touches[0][0].position, start);
    // Frame 5 is the second of the three move frames, so the finger is two thirds of the way
    // along. The move reaches its end in frame 6, and the up in frame 7 stays there.
    EXPECT_FLOAT_EQ(p.touches[5][0].position.x, start.x + (end.x - start.x) * 2 / 3);
    EXPECT_EQ(p.touches[6][0].position, end);
    EXPECT_EQ(p.touches[7][0].position, end);
    // The world saw the same touch as the primary pointer.
    EXPECT_EQ(world.input().touchCount(), 0);
}

TEST(ScriptPlay, ScreenCommandsCancelAndStillMoves) {
    World world;
    Played p = play(world, "sdown 10 20\nsmove 10 20\nsmove 30 40\ncancel\nsdown 5 5\nsup 7 7");
    ASSERT_EQ(p.error, "");
    // Each command here takes one frame. The first smove goes to where the finger already is, so
    // it reports Stationary and not Moved.
    EXPECT_EQ(phases(p), (std::vector<P>{P::Began, P::Stationary, P::Moved, P::Cancelled, P::Began,
                                         P::Ended}));
    EXPECT_EQ(p.touches[2][0].position, (Vec2{30, 40}));
    EXPECT_EQ(p.touches[3][0].position, (Vec2{30, 40}));
    // An up with its own position ends the touch there directly, with no Moved frame in between.
    EXPECT_EQ(p.touches[5][0].position, (Vec2{7, 7}));
}

TEST(ScriptPlay, HeldTouchStaysDownAfterTheScript) {
    World world;
    Played p = play(world, "sdown 1 1", 3);
    EXPECT_EQ(phases(p), (std::vector<P>{P::Began, P::Stationary, P::Stationary, P::Stationary}));
    EXPECT_TRUE(world.input().pointerHeld());
}

// Fingers as each frame lists them: (id, phase) in list order.
std::vector<std::vector<std::pair<int, P>>> fingers(const Played& p) {
    std::vector<std::vector<std::pair<int, P>>> out;
    for (const auto& frame : p.touches) {
        // An entry is added even for a frame without touches, so unlike in phases the index stays
        // the frame number.
        out.emplace_back();
        for (const Touch& t : frame)
            out.back().emplace_back(t.fingerId, t.phase);
    }
    return out;
}

TEST(ScriptPlay, SecondFingerListedInTheOrderFingersWentDown) {
    World world;
    Played p = play(world,
                    "sdown 10 10\nsdown2 50 50\nsmove2 60 60\nsup\nwait 0.02\nsdown 20 20\n"
                    "sup2 70 70\ncancel",
                    1);
    ASSERT_EQ(p.error, "");
    using F = std::vector<std::pair<int, P>>;
    // Eight commands and one extra frame give nine entries. The wait of 0.02 seconds is 1.2 frames
    // and takes just one.
    EXPECT_EQ(fingers(p), (std::vector<F>{
                              {{0, P::Began}},
                              {{0, P::Stationary}, {1, P::Began}},
                              {{0, P::Stationary}, {1, P::Moved}},
                              {{0, P::Ended}, {1, P::Stationary}},
                              {{1, P::Stationary}},
                              // The second finger has been down longest: it is the first touch.
                              {{1, P::Stationary}, {0, P::Began}},
                              {{1, P::Ended}, {0, P::Stationary}},
                              {{0, P::Cancelled}},
                              {},
                          }));
    EXPECT_EQ(p.touches[2][1].position, (Vec2{60, 60}));
    EXPECT_EQ(p.touches[6][0].position, (Vec2{70, 70}));
    // The primary pointer follows the first touch in the list.
    ParsedScript s = parseScript("sdown2 50 50\nsdown 10 10");
    // Stepped by hand for exactly two frames, so the checks below see the frame in which the first
    // finger goes down while the second is already held.
    ScriptPlayer player(s.commands, kDt);
    for (int i = 0; i < 2; ++i) {
        FrameInput f;
        std::string error;
        ASSERT_TRUE(player.nextFrame(world, f, error));
        world.step(f);
    }
    EXPECT_EQ(world.input().pointerPosition(), (Vec2{50, 50}));
    // Finger 0 begins in this frame, but the pointer follows finger 1, which began a frame earlier
    // and is now only held.
    EXPECT_FALSE(world.input().pointerDown());
}

TEST(ScriptPlay, TapAndDragAimAtTheCollidersCentre) {
    World world;
    GameObject& shelf = world.createObject("Shelf");
    GameObject& cup = world.createObject("Cup Blue", &shelf.transform());
    cup.transform().setPosition({2, 1, 0});
    auto& box = cup.addComponent<BoxCollider2D>();
    // The offset moves the collider's centre from (2, 1) to (2.5, 1), so aiming at the object's
    // own position would miss the expected point.
    box.setOffset({0.5f, 0});
    Vec2 centre = world.render().worldToScreen({2.5f, 1, 0});

    // The same cup is named once by its path and once by its bare name.
    Played p = play(world, "tap \"Shelf/Cup Blue\"\ndrag \"Cup Blue\" -1 -1 0.05", 0);
    ASSERT_EQ(p.error, "");
    // The tap is frames 0 and 1. The drag begins in frame 2, moves for 3 frames and ends in frame
    // 6.
    EXPECT_EQ(phases(p), (std::vector<P>{P::Began, P::Ended, P::Began, P::Moved, P::Moved, P::Moved,
                                         P::Ended}));
    EXPECT_EQ(p.touches[0][0].position, centre);
    EXPECT_EQ(p.touches[1][0].position, centre);
    EXPECT_EQ(p.touches[2][0].position, centre);
    EXPECT_EQ(p.touches[5][0].position, world.render().worldToScreen({-1, -1, 0}));
    EXPECT_EQ(p.touches[6][0].position, world.render().worldToScreen({-1, -1, 0}));
}

// Counts the engine's press reports on its collider.
class PressCounter : public Component {
  public:
    int downs = 0, drags = 0, ups = 0;
    void onPointerDown() override { ++downs; }
    void onPointerDrag() override { ++drags; }
    void onPointerUp() override { ++ups; }
};

TEST(ScriptPlay, TapsLandOnTheColliderThroughAMovedCamera) {
    World world;
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({30, 20, -10});
    auto& camera = cam.addComponent<Camera>();
    camera.orthographicSize = 2;
    camera.setAspect(1.5f);
    GameObject& cup = world.createObject("Cup");
    cup.transform().setPosition({31, 19, 0});
    // The box reaches only 0.1 units from its centre, so a tap placed without regard to the moved
    // camera would miss it.
    cup.addComponent<BoxCollider2D>().setSize({0.2f, 0.2f});
    auto& counter = cup.addComponent<PressCounter>();

    // The tap is frames 0 and 1, the drag 2 to 9 with six moves in 3 to 8, and the last down and
    // up are 10 and 11. That is why frame 9 below is the end of the drag.
    Played p = play(world, "tap Cup\ndrag Cup 29 21 0.1\ndown 31 19\nup 0 0");
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(counter.downs, 3);
    // Two of the three presses are released away from the cup, at (29, 21) and (0, 0), and still
    // count: the up goes to the object that was pressed.
    EXPECT_EQ(counter.ups, 3);
    // A lower bound, covering the six move frames of the drag.
    EXPECT_GE(counter.drags, 6);
    // The drag carried the finger to (29, 21) in the world.
    Vec3 end = world.render().screenToWorld(p.touches[9][0].position);
    EXPECT_NEAR(end.x, 29, 1e-4);
    EXPECT_NEAR(end.y, 21, 1e-4);
}

TEST(ScriptPlay, MissingObjectsFailWithTheirLine) {
    World world;
    world.createObject("Bare");
    // These scripts parse without error, because only the player has a world in which to look
    // names up. The command's line number is carried along for the message, with the blank first
    // line of the click case counted.
    const BadLine cases[] = {
        {"wait 0.1\ntap Ghost", "line 2: no object named \"Ghost\""},
        {"drag Nope/Cup 1 1", "line 1: no object named \"Nope/Cup\""},
        {"\nclick Play", "line 2: no object named \"Play\""},
        {"tap Bare", "line 1: object \"Bare\" has no collider or renderer"},
    };
    for (const auto& c : cases) {
        Played p = play(world, c.script);
        EXPECT_EQ(p.error, c.expected) << c.script;
    }
}

TEST(ScriptPlay, ClicksAndBackLastOneFrame) {
    World world;
    GameObject& canvas = world.createObject("Canvas");
    world.createObject("Play", &canvas.transform());
    Played p = play(world, "click Canvas/Play\nback\nwait 0.5", 0);
    ASSERT_EQ(p.error, "");
    // One frame for the click, one for back and 30 for the half second. Play has no collider or
    // renderer, which a click, unlike a tap, does not need.
    ASSERT_EQ(p.frames.size(), 32u);
    EXPECT_EQ(p.frames[0].clickedButtons, std::vector<std::string>{"Canvas/Play"});
    EXPECT_FALSE(p.frames[0].backPressed);
    EXPECT_TRUE(p.frames[1].clickedButtons.empty());
    EXPECT_TRUE(p.frames[1].backPressed);
    // The wait frames carry no trace of the earlier commands: back is reported in its own frame
    // and then gone.
    EXPECT_FALSE(p.frames[2].backPressed);
    EXPECT_FLOAT_EQ(p.frames[2].deltaTime, kDt);
}

TEST(ScriptPlay, FramesForSeconds) {
    // As a float, kDt is slightly more than 1/60, so the exact quotient is just under 60 and
    // cutting off the fraction would give 59.
    EXPECT_EQ(ScriptPlayer::framesFor(1, kDt), 60);
    EXPECT_EQ(ScriptPlayer::framesFor(0, kDt), 0);
    // This is 0.06 of a frame, which plain rounding would turn into 0; a wait above zero takes at
    // least one frame.
    EXPECT_EQ(ScriptPlayer::framesFor(0.001, kDt), 1);  // never rounds a wait away
    EXPECT_EQ(ScriptPlayer::framesFor(0.5, 0.1f), 5);
}

}  // namespace
}  // namespace engine
