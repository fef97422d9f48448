// The character shelf: closing at start, opening and closing with the button,
// the gap a hovering character opens, drops onto the shelf, scrolling, and a
// thread attacher riding on it through many open/close cycles.
#include <gmock/gmock.h>

#include "characters/attacher_objects.h"
#include "characters/character_fixture.h"
#include "platform/anim/tween_manager.h"

namespace lantern::testing {
namespace {

// Tests with several cases clear the scene and the class-wide state themselves and call SetUp()
// again, so it must make all that a room needs before its shelf is built.
class CharacterBarTest : public CharacterTest {
  protected:
    void SetUp() override {
        buildRoom();
        ground("Floor", {0, -3, 0}, {24, 0.4f});
    }
    // P, Q and R on points 0 to 2 of a four-point shelf; point 3 is free.
    void threeOnTheShelf() {
        // The shelf closes itself at start in 0.8 s; one second outlasts that, so a test begins
        // with the shelf shut and at rest.
        buildShelf();
        P = &shelved("P", 0);
        Q = &shelved("Q", 1);
        R = &shelved("R", 2);
        settle(1);
    }
    // The point to grab, 0.8 above the character's position at full size; at a scale of 0.7 it is
    // 0.56 above.
    static engine::Vec3 grip(const CharacterManager& c) {
        return pos(c.gameObject()) + engine::Vec3{0, 0.8f * c.transform().lossyScale().y, 0};
    }
    // Grabs the character and moves the finger so that its feet hover at `at`.
    void hover(CharacterManager& c, engine::Vec3 at) {
        const engine::Vec3 g = grip(c);
        down(g);
        // The finger keeps its offset from the feet, so its target is `at` plus that offset.
        move(at + (g - pos(c.gameObject())));
    }
    int objectCount() {
        int n = 0;
        world.forEachObject([&](engine::GameObject&) { ++n; });
        return n;
    }
    // Set by threeOnTheShelf(). Once the scene is cleared they are stale until it runs again.
    CharacterManager* P = nullptr;
    CharacterManager* Q = nullptr;
    CharacterManager* R = nullptr;
};

TEST_F(CharacterBarTest, AtStartTheShelfClosesItselfUnderTheView) {
    buildShelf();
    CharacterManager& kid = shelved("Kid", 1);
    auto& handsArea = object("Hands", pos(kid.gameObject()), &kid.gameObject().transform());
    box(handsArea, {1, 1});
    addConfigured<PlacingObjectData>(handsArea, [](PlacingObjectData&) {});
    shelf->MakeScalingUpFactor_CharacterScale = true;
    // One frame is enough to lock touches, the button and the camera; the strip itself goes only
    // when the closing is over.
    frame();
    EXPECT_TRUE(shelf->ignoresTouches());
    EXPECT_TRUE(shelfObject->activeSelf()) << "closing takes 0.8 s";
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(CameraController::stop);
    EXPECT_NEAR(pos(*shelfObject).y, -4.8f, 1e-4f);
    EXPECT_FLOAT_EQ(shelf->panelHeightInWorld(), kStripHeight);
    EXPECT_TRUE(kid.isInCharacterBar);
    EXPECT_FALSE(kid.isAllowToDrag);
    // The full size is noted before the closing shrinks the character to 0.1, so that opening has
    // 0.7 to go back to.
    EXPECT_EQ(kid.originalScale, (engine::Vec3{0.7f, 0.7f, 1}));
    EXPECT_EQ(layerOf(kid), "Character_Layer");
    EXPECT_EQ(shelfObject->getComponent<engine::SpriteRenderer>()->sortingLayerName,
              "Character_Layer");
    EXPECT_FALSE(handsArea.getComponent<engine::Collider2D>()->enabled());
    settle(1);
    EXPECT_FALSE(shelfObject->activeSelf());
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_NEAR(kid.transform().localScale().x, 0.1f, 1e-5f);
}

TEST_F(CharacterBarTest, TheButtonOpensAndClosesTheShelfInEightTenthsOfASecond) {
    threeOnTheShelf();
    click("Shelf Button");
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(shelfObject->activeSelf());
    EXPECT_FALSE(Q->hand(0)->gameObject().activeSelf());
    // 0.75 s is just short of the 0.8 s and the next 0.1 s goes just past it, so the two checks
    // stand on either side of the end.
    settle(0.75f);
    EXPECT_TRUE(shelf->ignoresTouches()) << "still opening";
    settle(0.1f);
    EXPECT_FALSE(shelf->ignoresTouches());
    EXPECT_TRUE(shelf->isCharacterPanelOpen);
    EXPECT_TRUE(Q->isAllowToDrag);
    // The strip comes into view because the camera goes down 1.6; the button goes up 160 pixels,
    // from 60 to 220.
    EXPECT_NEAR(cameraObject->transform().position().y, -1.6f, 1e-4f);
    EXPECT_NEAR(pos(*shelfObject).y, -4.8f, 1e-4f) << "the strip keeps its place in the world";
    EXPECT_NEAR(buttonObject->transform().localPosition().y, 220, 1e-3f);
    EXPECT_NEAR(Q->transform().localScale().x, 0.7f, 1e-5f);

    click("Shelf Button");
    settle(1);
    EXPECT_FALSE(shelf->isCharacterPanelOpen);
    EXPECT_FALSE(shelfObject->activeSelf());
    EXPECT_FALSE(Q->isAllowToDrag);
    EXPECT_NEAR(cameraObject->transform().position().y, 0, 1e-4f);
    EXPECT_NEAR(buttonObject->transform().localPosition().y, 60, 1e-3f);
}

// Rows read from point 0 to point 3, a letter for a character and - for a free point. The lifted
// character is missing from the row while it hovers.
struct GapCase {
    char lifted;
    int over;
    const char* whileHovering;
    const char* afterRelease;
};

TEST_F(CharacterBarTest, ACharacterHoveringOverTheShelfOpensAGapAndLandsInIt) {
    // With Q held over point 2, R moves left to point 1 and leaves point 2 free. With R held over
    // point 0, P and Q each move one point right.
    const GapCase cases[] = {
        {'Q', 2, "P R - -", "P R Q -"},
        {'R', 0, "- P Q -", "R P Q -"},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.lifted) + " over point " + std::to_string(c.over));
        world.clearScene();
        resetCoreClassWideState();
        resetCharacterClassWideState();
        SetUp();
        threeOnTheShelf();
        openShelf();
        CharacterManager& who = c.lifted == 'Q' ? *Q : *R;
        hover(who, point(c.over).position());
        EXPECT_EQ(row(), c.whileHovering);
        settle(0.3f);
        // After 0.3 s the others stand in the middle of their new points; x is measured from the
        // point that holds them.
        for (CharacterManager* moved : {P, Q, R}) {
            if (moved != &who) {
                EXPECT_NEAR(moved->transform().localPosition().x, 0, 1e-4f);
            }
        }
        up();
        settle(0.5f);
        EXPECT_EQ(row(), c.afterRelease);
        EXPECT_EQ(who.transform().localScale(), (engine::Vec3{0.7f, 0.7f, 1}));
        EXPECT_FALSE(who.hand(1)->gameObject().activeSelf());
        EXPECT_TRUE(who.isInCharacterBar);
        EXPECT_EQ(layerOf(who), "Character_Layer");
    }
}

TEST_F(CharacterBarTest, ACharacterBroughtFromTheRoomOpensNoGapButIsTakenOnRelease) {
    threeOnTheShelf();
    CharacterManager& S = character("S", {4, -3, 0});
    openShelf();
    // S leaves no hole in the row, so P, Q and R stay put; on release it takes the free point 3,
    // though it hovered over point 1.
    hover(S, point(1).position());
    EXPECT_EQ(row(), "P Q R -");
    up();
    settle(0.5f);
    EXPECT_EQ(row(), "P Q R S");
    EXPECT_TRUE(S.isInCharacterBar);

    // A full shelf takes the next one as a second child of point 0.
    CharacterManager& T = character("T", {-4, -3, 0});
    frame();
    hover(T, point(2).position());
    up();
    settle(0.5f);
    EXPECT_EQ(row(), "P+T Q R S");
    // It belongs to the shelf like the others: closing makes it not draggable.
    click("Shelf Button");
    EXPECT_FALSE(T.isAllowToDrag);
}

TEST_F(CharacterBarTest, TheButtonPressedWhileACharacterIsHeldOverTheStripLandsItFirst) {
    threeOnTheShelf();
    openShelf();
    hover(*Q, point(3).position());
    // Touch and click are put into one frame by hand: the finger still holds Q when the button is
    // pressed, so landing Q and starting to close must both happen in this step.
    engine::FrameInput f;
    f.deltaTime = kDt;
    f.touches = {{0, engine::TouchPhase::Stationary, finger}};
    f.clickedButtons = {"Shelf Button"};
    world.step(f);
    EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
    // R has closed up to Q's old point 1 and Q takes point 3, under the finger, which leaves point
    // 2 free.
    EXPECT_EQ(row(), "P R - Q");
    EXPECT_TRUE(shelf->ignoresTouches()) << "then the shelf closes";
    // The finger comes up after Q has landed and must not move it again.
    up();
    settle(1);
    EXPECT_FALSE(shelfObject->activeSelf());
    EXPECT_EQ(row(), "P R - Q");
}

struct ScrollCase {
    const char* what;
    float stripWidth;
    bool scrollingOff;
    float dragBy;  // world units, on the strip
    float minimum, x;
};

TEST_F(CharacterBarTest, TheStripScrollsWithinItsLimits) {
    // A strip 20 wide reaches 10 - 6 = 4 beyond the view on each side, so it moves between -4 and
    // 4: a drag of -9 stops at -4, one of 9 at 4, and 1.5 is followed.
    const ScrollCase cases[] = {
        // View 12 wide: V = 6.
        {"dragged far left stops at the minimum", 20, false, -9, -4, -4},
        {"dragged far right stops at the maximum", 20, false, 9, -4, 4},
        {"within the limits it follows", 20, false, 1.5f, -4, 1.5f},
        {"a strip fitted to the view cannot scroll", 8, true, 3, 0, 0},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.what);
        world.clearScene();
        resetCoreClassWideState();
        resetCharacterClassWideState();
        SetUp();
        buildShelf();
        auto* strip = shelfObject->getComponent<engine::SpriteRenderer>();
        // The sprite and the flag are set before the shelf's first frame, so that its start finds
        // the width under test.
        strip->sprite = makeSprite({c.stripWidth, kStripHeight}, "strip");
        shelf->isScrollingOff = c.scrollingOff;
        settle(1);
        openShelf();
        EXPECT_NEAR(shelf->minimumX(), c.minimum, 1e-4f);
        // The 8-wide strip is stretched to the view's 12, which leaves nothing to scroll; the flag
        // reads false after that.
        if (c.scrollingOff) {
            EXPECT_FALSE(shelf->isScrollingOff);
            EXPECT_NEAR(strip->bounds().size.x, 12, 1e-4f);
        }
        const engine::Vec3 at{0, -5.3f, 0};
        down(at);
        move(at + engine::Vec3{c.dragBy, 0, 0});
        up();
        EXPECT_NEAR(shelfObject->transform().localPosition().x, c.x, 1e-4f);
    }
}

TEST_F(CharacterBarTest, ACharacterPutBackLetsGoOfWhatItHolds) {
    threeOnTheShelf();
    CharacterManager& S = character("S", {4, -3, 0});
    Interactable& cup = prop("Cup", {-8, -3, 0}, {0.3f, 0.3f});
    cup.isLoopType = true;
    cup.arrayOfObjectPlacedSounds = {makeClip("slurp")};
    // The cup gets a frame at x -8 before it goes into the hand, and that is the place it must
    // return to.
    frame();
    cup.gameObject().transform().setParent(S.hand(1)->child(0), true);
    cup.PlayLoopSound();
    ASSERT_TRUE(cup.myAudioSource->isPlaying());
    openShelf();
    hover(S, point(3).position());
    up();
    EXPECT_FALSE(cup.myAudioSource->isPlaying());
    EXPECT_EQ(cup.gameObject().transform().parent(), nullptr);
    EXPECT_NEAR(pos(cup.gameObject()).x, -8, 1e-4f);
    EXPECT_FALSE(S.hand(1)->gameObject().activeSelf());
}

TEST_F(CharacterBarTest, ClosingAClosedShelfChangesNothingAndClosingWhileOpeningEndsClosed) {
    threeOnTheShelf();
    // A second closing would start tweens and lock the button and the camera again; an unchanged
    // count shows that none began.
    const int tweens = world.tweens().count();
    shelf->ClosePanel();  // as the saver does before every save
    EXPECT_EQ(world.tweens().count(), tweens);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(CameraController::stop);
    EXPECT_FALSE(shelfObject->activeSelf());

    click("Shelf Button");
    // 0.3 s in, 0.5 s of the opening are left. The 1.5 s below cover those and a full closing of
    // 0.8 s, 1.3 s together.
    settle(0.3f);
    shelf->ClosePanel();
    settle(1.5f);
    EXPECT_FALSE(shelfObject->activeSelf());
    EXPECT_FALSE(shelf->isCharacterPanelOpen);
    EXPECT_TRUE(shelf->ignoresTouches());
    EXPECT_TRUE(button->interactable);
    EXPECT_NEAR(cameraObject->transform().position().y, 0, 1e-4f);
    EXPECT_FALSE(Q->isAllowToDrag);
}

TEST_F(CharacterBarTest, AThreadAttacherOnTheShelfKeepsOneThreadThroughAThousandCycles) {
    buildShelf();
    auto& templ = object("Thread Template");
    templ.addComponent<engine::LineRenderer>();
    std::vector<engine::Transform*> ends;
    for (int i = 0; i < 4; ++i)
        ends.push_back(&object("P" + std::to_string(i), {}, &templ.transform()).transform());
    // The points are children of the template, so a thread made from it brings its own four along:
    // five objects in all.
    addConfigured<ThreadRenderer>(templ, [&](ThreadRenderer& t) {
        for (auto* p : ends)
            t.arrayOfThreadPoints.emplace_back(*p);
    });
    templ.setActive(false);
    auto& knot = object("Knot", {}, &point(0));
    knot.transform().setLocalPosition({0.4f, 0.2f, 0});
    auto& balloon = object("Balloon", {}, &point(0));
    balloon.transform().setLocalPosition({0.5f, 1, 0});
    sprite(balloon, {0.4f, 0.5f});
    box(balloon, {0.4f, 0.5f});
    AttacherObjects& tied = addConfigured<AttacherObjects>(balloon, [&](AttacherObjects& a) {
        a.startingStaticPoint = knot.transform();
        a.endingMovingPoint = balloon.transform();
        a.ThreadTemplate = templ;
    });
    frame();
    // The shelf closed at start and reset the balloon: its start was already
    // recorded, so it stays where it began.
    EXPECT_EQ(balloon.transform().parent(), &point(0));
    settle(1);
    EXPECT_EQ(balloon.transform().localPosition(), (engine::Vec3{0.5f, 1, 0}));
    EXPECT_EQ(tied.thread(), nullptr) << "the shelf is closed: no thread";

    const int before = objectCount();
    engine::FrameInput slow;
    // Two frames of 0.5 s outlast the 0.8 s movement, so each half of a cycle ends at rest.
    slow.deltaTime = 0.5f;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        shelf->OpenPanel();
        world.step(slow);
        world.step(slow);
        ASSERT_NE(tied.thread(), nullptr);
        shelf->ClosePanel();
        world.step(slow);
        world.step(slow);
    }
    // Counted with the shelf closed, as before the loop: one thread left behind in each cycle
    // would add 5000 objects.
    EXPECT_EQ(objectCount(), before);
    shelf->OpenPanel();
    // One step of 0.5 s leaves the shelf still opening, and the thread is there already.
    world.step(slow);
    EXPECT_EQ(objectCount(), before + 1 + 4) << "one thread with its four points";
}

}  // namespace
}  // namespace lantern::testing
