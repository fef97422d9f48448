/*
 * Checks the UI from input to effect: presses, clicks by name, bound operations, hit testing,
 * layout on the screen, image fill and colour tweens. The fixture builds a world with a type
 * registry, a tagged camera and one canvas. Tests add widgets, then step the world through
 * touch(), which sends one touch, or idle(), which sends none but may name buttons to click.
 * Results are read from clicks, the world's log events and direct queries on ui().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/tween_manager.h"
#include "platform/input/input.h"
#include "platform/io/internal/json_fields.h"
#include "platform/render/camera.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Target for operations bound by name. It records each call with its argument as text, so one list
// shows both what ran and in what order.
struct Showroom : Component {
    std::vector<std::string> calls;
    void selection(int i) { calls.push_back("selection " + std::to_string(i)); }
    void changeColor(std::string path) { calls.push_back("changeColor " + path); }
    void home() { calls.push_back("home"); }
};

class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        registerUiTypes(types);
        types.add<Showroom>("Showroom")
            .method<&Showroom::selection>("selection")
            .method<&Showroom::changeColor>("changeColor")
            .method<&Showroom::home>("home");
        // The registry is filled and handed over before the fixture creates its objects. types is
        // declared above world, so it also outlives it.
        world.setTypeRegistry(&types);
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        // With this aspect and the default screen, touch positions in the tests use the same
        // numbers as canvas positions; (600, 400) is the middle of both.
        cam.addComponent<Camera>().setAspect(1.5f);
        canvas = &world.createObject("Canvas").addComponent<Canvas>();
    }
    // A button of 100 × 50 canvas units centred on `at`, counting its clicks.
    Button& button(const std::string& name, Vec2 at, Transform* parent = nullptr) {
        auto& o = world.createObject(name, parent ? parent : &canvas->transform());
        o.transform().setLocalPosition({at.x, at.y, 0});
        auto& img = o.addComponent<Image>();
        img.size = {100, 50};
        auto& b = o.addComponent<Button>();
        b.size = {0, 0};  // the image's rectangle
        b.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void touch(TouchPhase phase, Vec2 at) {
        // Copies frameBase, so a screen size set there reaches each frame while touches do not
        // pile up from one step to the next.
        FrameInput f = frameBase;
        f.touches.push_back({0, phase, at});
        world.step(f);
    }
    void idle(std::vector<std::string> clicked = {}) {
        FrameInput f = frameBase;
        // Names or paths to click without a touch. A refused click leaves a log entry, which
        // logs() picks up.
        f.clickedButtons = std::move(clicked);
        world.step(f);
    }
    UiSystem& ui() { return world.ui(); }
    // Returns the log texts gathered so far and clears nothing, so counts in a test add up across
    // its steps.
    std::vector<std::string> logs() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }

    TypeRegistry types;
    World world;
    Canvas* canvas = nullptr;
    FrameInput frameBase;
    std::vector<std::string> clicks;
};

TEST_F(UiTest, PressAndReleaseOnTheSameButtonClicksAndSelectionLastsTheHold) {
    button("play", {600, 400});
    touch(TouchPhase::Began, {600, 400});
    EXPECT_TRUE(ui().hasSelection());
    EXPECT_TRUE(world.input().anyUiSelected());
    // The button spans 550 to 650 by 375 to 425, so (620, 410) is still on it.
    touch(TouchPhase::Moved, {620, 410});  // still on the button
    EXPECT_TRUE(ui().hasSelection());
    EXPECT_THAT(clicks, IsEmpty());
    touch(TouchPhase::Ended, {620, 410});
    EXPECT_THAT(clicks, ElementsAre("play"));
    EXPECT_FALSE(ui().hasSelection());
}

TEST_F(UiTest, PressAndReleaseOnDifferentButtonsOrOffTheButtonDoNotClick) {
    button("a", {300, 400});
    button("b", {900, 400});
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Ended, {900, 400});
    touch(TouchPhase::Began, {300, 400});
    // Released on empty canvas, above the button's upper edge at 425.
    touch(TouchPhase::Ended, {300, 700});
    touch(TouchPhase::Began, {300, 400});
    touch(TouchPhase::Cancelled, {300, 400});
    touch(TouchPhase::Began, {600, 700});  // nothing there: no selection
    EXPECT_FALSE(ui().hasSelection());
    // The release lands on a, but the press began on nothing, and a click needs both on the same
    // button.
    touch(TouchPhase::Ended, {300, 400});
    EXPECT_THAT(clicks, IsEmpty());
}

TEST_F(UiTest, NonInteractableButtonNeverClicksNorSelects) {
    Button& b = button("shelf", {600, 400});
    b.interactable = false;
    touch(TouchPhase::Began, {600, 400});
    EXPECT_FALSE(ui().hasSelection());
    EXPECT_TRUE(ui().isOverElement({600, 400}));  // still covers the world
    touch(TouchPhase::Ended, {600, 400});
    // The click by name is refused and logged. The touch before it is ignored without a log, hence
    // a single entry.
    idle({"shelf"});
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_THAT(logs(), ElementsAre(HasSubstr("not interactable")));

    // Switched off while held: the release is no click.
    b.interactable = true;
    touch(TouchPhase::Began, {600, 400});
    b.interactable = false;
    touch(TouchPhase::Ended, {600, 400});
    EXPECT_THAT(clicks, IsEmpty());
    EXPECT_FALSE(ui().hasSelection());
}

TEST_F(UiTest, ClicksByNameOrPathAndLogsMissingButtons) {
    auto& panel = world.createObject("Panel", &canvas->transform());
    button("ok", {100, 100}, &panel.transform());
    button("hidden", {100, 100}).gameObject().setActive(false);
    // "ok" is found both by bare name and by path. The other three fail for different reasons: no
    // such object, an inactive one, and one that has no Button. Each leaves one log entry.
    idle({"ok", "Canvas/Panel/ok", "nope", "hidden", "Canvas"});
    EXPECT_THAT(clicks, ElementsAre("ok", "ok"));
    EXPECT_THAT(logs(), SizeIs(3));
}

TEST_F(UiTest, ClickRunsBoundOperationsThenListeners) {
    auto& room = world.createObject("carShowroom");
    auto& showroom = room.addComponent<Showroom>();
    auto& paint = world.createObject("Red", &canvas->transform());
    Button& b = button("robot 2", {600, 400});
    const TypeInfo* info = types.of(b);
    FieldContext ctx;
    ctx.world = &world;
    // Resolves the object paths in the bindings, so the objects they name have to exist before
    // readField is called.
    ctx.findObject = [&](std::string_view p) { return world.findPath(p); };
    Json bindings = Json::array({
        {{"target", "carShowroom"}, {"method", "selection"}, {"argument", 2}},
        {{"target", "carShowroom"},
         {"method", "changeColor"},
         {"argument", {{"object", "Canvas/Red"}}}},
        {{"target", "carShowroom"}, {"method", "home"}},
        {{"target", "carShowroom"}, {"method", "noSuchOperation"}},
    });
    // An unknown method is accepted on loading and kept; it is reported only when the click tries
    // to run it.
    ASSERT_EQ(readField(*info->findField("onClick"), b, bindings, ctx), "");
    ASSERT_THAT(b.onClick, SizeIs(4));
    // Writing the field back must give the same JSON, including the object reference as a path and
    // the method that does not exist.
    EXPECT_EQ(writeField(*info->findField("onClick"), b), bindings);
    b.addListener([&] { showroom.calls.push_back("listener"); });

    touch(TouchPhase::Began, {600, 400});
    touch(TouchPhase::Ended, {600, 400});
    // The object argument reaches a method taking a string as its path, "Canvas/Red". The failed
    // fourth binding does not keep the listener from running.
    EXPECT_THAT(showroom.calls,
                ElementsAre("selection 2", "changeColor Canvas/Red", "home", "listener"));
    EXPECT_THAT(logs(), ElementsAre(HasSubstr("noSuchOperation")));

    // A destroyed target is reported and skipped; the rest still runs.
    world.destroy(paint);
    world.destroy(room);
    // Removes the code listeners but leaves the four bindings, which the next click still tries.
    // That adds four entries to the one already logged.
    b.removeAllListeners();
    idle({"robot 2"});
    EXPECT_THAT(logs(), SizeIs(5));  // one per binding: the target is gone
    EXPECT_EQ(b.listenerCount(), 0);

    // A null target is an error on loading, unlike an unknown method name.
    EXPECT_NE(readField(*info->findField("onClick"), b, Json::array({{{"target", nullptr}}}), ctx),
              "");
}

TEST_F(UiTest, IsOverElementCountsHitTargetsOnActiveCanvasesOnly) {
    auto& imageObj = world.createObject("image", &canvas->transform());
    imageObj.transform().setLocalPosition({100, 100, 0});
    auto& img = imageObj.addComponent<Image>();  // 100 × 100, centred
    auto& textObj = world.createObject("label", &canvas->transform());
    textObj.transform().setLocalPosition({500, 100, 0});
    auto& text = textObj.addComponent<Text>();

    // The image spans 50 to 150 on both axes: (60, 140) is inside and (160, 100) is just past the
    // right edge.
    EXPECT_TRUE(ui().isOverElement({60, 140}));
    EXPECT_FALSE(ui().isOverElement({160, 100}));
    EXPECT_FALSE(ui().isOverElement({500, 100}));  // texts take no hits by default
    text.raycastTarget = true;
    EXPECT_TRUE(ui().isOverElement({500, 100}));
    // From here on the image is hidden from hits in four ways: its raycast flag, its own enabled
    // state, the canvas's enabled state and the canvas object's active state. Each is restored
    // before the next, so a failure points to one cause.
    img.raycastTarget = false;
    EXPECT_FALSE(ui().isOverElement({100, 100}));
    img.raycastTarget = true;
    img.setEnabled(false);
    EXPECT_FALSE(ui().isOverElement({100, 100}));
    img.setEnabled(true);
    canvas->setEnabled(false);
    EXPECT_FALSE(ui().isOverElement({100, 100}));
    canvas->setEnabled(true);
    canvas->gameObject().setActive(false);
    EXPECT_FALSE(ui().isOverElement({100, 100}));
}

TEST_F(UiTest, FrontMostElementWinsThePress) {
    button("back", {600, 400});
    // An icon on the button presses the button.
    auto& icon = world.createObject("icon", &button("front", {650, 400}).transform());
    icon.addComponent<Image>().size = {20, 20};
    touch(TouchPhase::Began, {650, 400});
    touch(TouchPhase::Ended, {650, 400});
    // Where both overlap, the later one in the hierarchy is on top.
    touch(TouchPhase::Began, {610, 400});
    // back spans 550 to 650 and front 600 to 700, so x = 610 lies on both.
    touch(TouchPhase::Ended, {610, 400});
    EXPECT_THAT(clicks, ElementsAre("front", "front"));

    // A plain image in front swallows the press.
    auto& cover = world.createObject("cover", &canvas->transform());
    cover.transform().setLocalPosition({600, 400, 0});
    cover.addComponent<Image>().size = {1200, 800};
    touch(TouchPhase::Began, {610, 400});
    // The hit stops at the cover, which has no Button on it or above it, and does not fall through
    // to the buttons behind.
    EXPECT_FALSE(ui().hasSelection());
    touch(TouchPhase::Ended, {610, 400});
    EXPECT_THAT(clicks, SizeIs(2));

    // A canvas with a higher sorting order draws and hits above.
    auto& top = world.createObject("Top Canvas").addComponent<Canvas>();
    top.sortingOrder = 1;
    button("top", {610, 400}, &top.transform());
    // Swapping the orders leaves the objects in place, so the change of winner comes from the
    // sorting order and not from the hierarchy.
    std::swap(top.sortingOrder, canvas->sortingOrder);  // now "Canvas" is above
    EXPECT_EQ(ui().hitTest({610, 400})->gameObject().name(), "cover");
    std::swap(top.sortingOrder, canvas->sortingOrder);
    touch(TouchPhase::Began, {610, 400});
    touch(TouchPhase::Ended, {610, 400});
    EXPECT_THAT(clicks, ElementsAre("front", "front", "top"));
}

// The UI keeps its widgets in hierarchy order between queries; each change
// that moves a widget in front or behind must show in the very next query.
TEST_F(UiTest, TheFrontMostWidgetFollowsEveryChangeOfTheHierarchy) {
    // The images share one position, so they overlap fully and only their order decides which is
    // hit. group keeps no offset, so b lands there as well.
    auto image = [&](const std::string& name, Transform& parent) -> GameObject& {
        auto& o = world.createObject(name, &parent);
        o.transform().setLocalPosition({600, 400, 0});
        o.addComponent<Image>();
        return o;
    };
    GameObject& a = image("a", canvas->transform());
    GameObject& group = world.createObject("group", &canvas->transform());
    GameObject& b = image("b", group.transform());
    auto& other = world.createObject("Other Canvas").addComponent<Canvas>();
    auto front = [&] {
        Widget* w = ui().hitTest({600, 400});
        return w ? w->gameObject().name() : std::string("none");
    };
    // The steps share one scene and build on each other, so neither their order nor a single entry
    // can be changed alone. For example, c is added later in "Canvas" but b stays in front,
    // because group's order 2 outranks it; c wins only once group's own canvas is removed.
    const struct {
        const char* step;
        std::function<void()> change;
        const char* front;
    } steps[] = {
        {"later in the hierarchy is in front", [] {}, "b"},
        {"moved first among its siblings", [&] { group.transform().setSiblingIndex(0); }, "a"},
        {"moved under the later canvas",
         [&] { a.transform().setParent(&other.transform(), false); }, "a"},
        {"that canvas put behind by its order", [&] { other.sortingOrder = -1; }, "b"},
        {"the group becomes a canvas of its own, above",
         [&] { group.addComponent<Canvas>().sortingOrder = 2; }, "b"},
        {"a widget added in front", [&] { image("c", canvas->transform()); }, "b"},
        {"the group's canvas removed: c is later",
         [&] { world.destroy(*group.getComponent<Canvas>()); }, "c"},
        {"the front one destroyed", [&] { world.destroy(*world.findPath("Canvas/c")); }, "b"},
        {"its object switched off: the canvas behind shows", [&] { b.setActive(false); }, "a"},
        {"that canvas switched off", [&] { other.setEnabled(false); }, "none"},
    };
    for (const auto& s : steps) {
        // Adds the step's text to a failure message, since the checks share one line of code.
        SCOPED_TRACE(s.step);
        s.change();
        EXPECT_EQ(front(), s.front);
    }
}

TEST_F(UiTest, CanvasScalesToTheLetterboxedViewport) {
    // Must be set before the first step, because touch() and idle() copy frameBase into each
    // frame.
    frameBase.screenWidth = 1000;
    frameBase.screenHeight = 1000;
    Button& b = button("centre", {600, 400});
    // Steps once so that the UI knows the new screen size before the rectangle is asked for.
    idle();
    // Viewport 1000 × 667 from y = 166; one canvas unit = 1000 / 1200 pixels.
    const ScreenRect r = ui().screenRectOf(b);
    // 100 units times 1000 / 1200 gives about 83.3 pixels.
    EXPECT_NEAR(r.width, 100 * 1000.0 / 1200, 1e-3);
    EXPECT_NEAR(r.x + r.width / 2, 500, 1e-3);
    EXPECT_NEAR(r.y + r.height / 2, 166 + 667 / 2.0, 1e-3);
    // The centre works out at y = 166 + 333.5 = 499.5, so a touch at 500 hits the button.
    touch(TouchPhase::Began, {500, 500});
    touch(TouchPhase::Ended, {500, 500});
    EXPECT_THAT(clicks, ElementsAre("centre"));
    EXPECT_FALSE(ui().isOverElement({500, 100}));  // the bottom bar holds no UI

    auto items = world.render().buildDrawList();
    // The button adds no item of its own; only its image is drawn, in the same rectangle that
    // screenRectOf reports.
    ASSERT_THAT(items, SizeIs(1));
    EXPECT_EQ(items[0].kind, DrawKind::Image);
    EXPECT_EQ(items[0].screenRect, r);
}

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
    auto& img = world.createObject("bar", &canvas->transform()).addComponent<Image>();
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    struct Case {
        float in, out;
    };
    // Out-of-range values clamp to the nearer end. NaN compares false with every number, so it
    // needs care of its own and must come out as 0.
    for (Case c : {Case{0.35f, 0.35f}, Case{1.5f, 1}, Case{-0.2f, 0}, Case{NAN, 0}}) {
        img.setFillAmount(c.in);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << c.in;
    }
    const FieldInfo* field = types.of(img)->findField("fillAmount");
    // Loading through the registered field has to clamp like the setter: 3 becomes 1. Text in
    // place of a number is refused with an error.
    EXPECT_EQ(readField(*field, img, Json(3), {}), "");
    EXPECT_FLOAT_EQ(img.fillAmount(), 1);
    EXPECT_NE(readField(*field, img, Json("full"), {}), "");

    img.type = ImageType::Filled;
    img.size = {200, 10};
    img.setFillAmount(0.25f);
    // The shown rectangle is only the filled part, 200 * 0.25 = 50 units wide.
    EXPECT_FLOAT_EQ(img.shownCanvasRect().width, 50);
}

TEST_F(UiTest, ImageColourTweenReachesItsTarget) {
    auto& backdrop = world.createObject("black", &canvas->transform()).addComponent<Image>();
    backdrop.color = {0, 0, 0, 0};
    bool done = false;
    tweenColor(backdrop, {0, 0, 0, 0.5f}, 1.0f).setOnComplete([&] { done = true; });
    for (int i = 0; i < 30; ++i)
        idle();
    // Thirty default frames cover about half of the one-second tween, so alpha is near half of
    // 0.5. The tolerance allows for a frame more or less.
    EXPECT_NEAR(backdrop.color.a, 0.25f, 0.01f);
    for (int i = 0; i < 30; ++i)
        idle();
    EXPECT_TRUE(done);
    // Compared exactly: the finished tween must land on the target and not merely close to it.
    EXPECT_EQ(backdrop.color, (Color{0, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace engine
