/*
 * Exercises sorting, bounds, camera conversion, overlays, field access and colour changes of the
 * renderer components against a live world. The tests share a fixture that owns the world, whose
 * helpers build objects in it and return references to their components. A screen size reaches the
 * renderer as the input of a world step, so a test that needs another size runs a frame before it
 * asks for a viewport or a conversion. Results are read back through the draw list, the overlay
 * commands and the event log, where refused or unknown values leave an entry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/tween_manager.h"
#include "platform/io/internal/json_fields.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/type_registry.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The pivot is a fraction of the size, counted from the bottom-left corner: a 2 x 1 sprite with
// pivot {0, 0} extends right and up from its object, and with the default it is centred on it.
std::shared_ptr<Sprite> makeSprite(Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    auto s = std::make_shared<Sprite>();
    s->name = "s";
    s->size = size;
    s->pivot = pivot;
    return s;
}

// The test framework builds a new fixture for each test, so objects, cameras and logged events do
// not carry over and the tests can count log entries from zero.
class RenderTest : public ::testing::Test {
  protected:
    // The size is passed in as frame input, so calling this also runs one whole frame of the
    // world.
    void screen(int w, int h) {
        FrameInput f;
        f.screenWidth = w;
        f.screenHeight = h;
        world.step(f);
    }
    // The layer name is stored as given, without a check, which lets a test name a layer that does
    // not exist. The returned reference belongs to the world and ends with its object.
    SpriteRenderer& sprite(const std::string& name, const std::string& layer, int order,
                           Transform* parent = nullptr) {
        auto& r = world.createObject(name, parent).addComponent<SpriteRenderer>();
        r.sprite = makeSprite({1, 1});
        r.sortingLayerName = layer;
        r.sortingOrder = order;
        return r;
    }
    // Each call builds the draw list afresh. That counts where a test checks what repeated
    // building logs.
    std::vector<std::string> drawnNames() {
        std::vector<std::string> out;
        for (const DrawItem& d : world.render().buildDrawList())
            out.push_back(d.component->gameObject().name());
        return out;
    }
    // An aspect of zero or less is not passed on, which leaves the camera to follow the screen's
    // shape. The default tag is the one that main camera selection prefers.
    Camera& camera(Vec3 at, float aspect, std::string tag = "MainCamera") {
        auto& o = world.createObject("Main Camera");
        o.setTag(std::move(tag));
        o.transform().setPosition(at);
        auto& c = o.addComponent<Camera>();
        if (aspect > 0)
            c.setAspect(aspect);
        return c;
    }
    World world;
};

// The layer outweighs the order: "ui" has the lowest order, -5, and still comes last. Within
// Default the orders run 1, 2, 2, 3, 3, and the ties fall back to the hierarchy, where a parent
// comes before its child. In Character_Layer the mesh at 50 precedes the shelf at 100, so
// different kinds of renderer are sorted together.
TEST_F(RenderTest, DrawListSortsByLayerThenOrderThenHierarchyAndSkipsHiddenRenderers) {
    sprite("ui", "UI_Layer", -5);
    sprite("drag", "Drag_Layer", 0);
    auto& parent = sprite("default-3", "Default", 3);
    sprite("default-3-child", "Default", 3, &parent.transform());
    sprite("default-1", "Default", 1);
    sprite("shelf", "Character_Layer", 100);
    auto& mesh = world.createObject("mesh").addComponent<SkinnedSpriteMesh>();
    mesh.sortingLayerName = "Character_Layer";
    mesh.sortingOrder = 50;
    auto& line = world.createObject("line").addComponent<LineRenderer>();
    line.sortingOrder = 2;
    sprite("unknown", "No Such Layer", 2);  // sorts as Default, after "line" by hierarchy
    // This renderer and the next two have order 0 in Default, below the others there, so one that
    // was not skipped would show up at the front of the list. They cover a disabled component, an
    // inactive object and an inactive parent.
    sprite("disabled", "Default", 0).setEnabled(false);
    sprite("inactive", "Default", 0).gameObject().setActive(false);
    auto& hiddenParent = world.createObject("hidden parent");
    sprite("under inactive", "Default", 0, &hiddenParent.transform());
    hiddenParent.setActive(false);

    EXPECT_THAT(drawnNames(), ElementsAre("default-1", "line", "unknown", "default-3",
                                          "default-3-child", "mesh", "shelf", "drag", "ui"));
    // The list was already built once for the names above. This second build must not log the
    // unknown layer again.
    world.render().buildDrawList();
    auto logs = world.events().ofKind("log");
    ASSERT_THAT(logs, SizeIs(1));  // once per unknown name, however often the list is built
    EXPECT_THAT(logs[0].text, ::testing::HasSubstr("No Such Layer"));

    // Positions follow the order checked above: index 1 is the line and index 5 is the mesh.
    auto items = world.render().buildDrawList();
    EXPECT_EQ(items[1].kind, DrawKind::Line);
    EXPECT_EQ(items[5].kind, DrawKind::SkinnedMesh);
    EXPECT_EQ(items[5].layerRank, 1);
}

// Compares x and y and ignores z, so the z values in the expected corners have no effect. The
// label tells which case failed, since many share these lines.
void expectBounds(const Bounds& b, Vec3 lo, Vec3 hi, const std::string& label) {
    SCOPED_TRACE(label);
    const float eps = 1e-4f;
    EXPECT_NEAR(b.min().x, lo.x, eps);
    EXPECT_NEAR(b.min().y, lo.y, eps);
    EXPECT_NEAR(b.max().x, hi.x, eps);
    EXPECT_NEAR(b.max().y, hi.y, eps);
}

// The expected box is aligned to the axes and encloses the transformed rectangle. With scales, a 2
// x 1 sprite under a parent scaled 2 in x and itself scaled 3 in y covers 4 x 3. For flipX, a
// width of 4 with pivot 0.25 spans -1 to 3, which mirrored about the pivot becomes -3 to 1. A 2 x
// 2 square turned by 45 degrees reaches half its diagonal, the square root of 2, each way.
TEST_F(RenderTest, SpriteBoundsFollowPivotScaleSlicedSizeRotationAndFlip) {
    struct Case {
        std::string label;
        Vec2 spriteSize, pivot;
        Vec3 position, parentScale, ownScale;
        float rotationZ;
        bool sliced;
        // Read only when sliced is set; the other cases leave it empty.
        Vec2 slicedSize;
        bool flipX;
        Vec3 lo, hi;
    };
    const std::vector<Case> cases = {
        {"centre pivot",
         {2, 1},
         {0.5f, 0.5f},
         {1, 1, 0},
         {1, 1, 1},
         {1, 1, 1},
         0,
         false,
         {},
         false,
         {0, 0.5f, 0},
         {2, 1.5f, 0}},
        {"bottom-left pivot",
         {2, 1},
         {0, 0},
         {1, 1, 0},
         {1, 1, 1},
         {1, 1, 1},
         0,
         false,
         {},
         false,
         {1, 1, 0},
         {3, 2, 0}},
        {"parent and own scale",
         {2, 1},
         {0, 0},
         {0, 0, 0},
         {2, 1, 1},
         {1, 3, 1},
         0,
         false,
         {},
         false,
         {0, 0, 0},
         {4, 3, 0}},
        {"negative scale mirrors",
         {2, 1},
         {0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {-1, 1, 1},
         0,
         false,
         {},
         false,
         {-2, 0, 0},
         {0, 1, 0}},
        {"sliced uses its size",
         {2, 1},
         {0.5f, 0},
         {0, 0, 0},
         {1, 1, 1},
         {1, 1, 1},
         0,
         true,
         {6, 2},
         false,
         {-3, 0, 0},
         {3, 2, 0}},
        {"quarter turn swaps the sides",
         {2, 1},
         {0.5f, 0.5f},
         {0, 0, 0},
         {1, 1, 1},
         {1, 1, 1},
         90,
         false,
         {},
         false,
         {-0.5f, -1, 0},
         {0.5f, 1, 0}},
        {"eighth turn of a square",
         {2, 2},
         {0.5f, 0.5f},
         {0, 0, 0},
         {1, 1, 1},
         {1, 1, 1},
         45,
         false,
         {},
         false,
         {-std::sqrt(2.0f), -std::sqrt(2.0f), 0},
         {std::sqrt(2.0f), std::sqrt(2.0f), 0}},
        {"flipX mirrors about the pivot",
         {4, 1},
         {0.25f, 0},
         {0, 0, 0},
         {1, 1, 1},
         {1, 1, 1},
         0,
         false,
         {},
         true,
         {-3, 0, 0},
         {1, 1, 0}},
    };
    for (const Case& c : cases) {
        auto& parent = world.createObject("parent");
        parent.transform().setLocalScale(c.parentScale);
        auto& r = world.createObject("r", &parent.transform()).addComponent<SpriteRenderer>();
        r.sprite = makeSprite(c.spriteSize, c.pivot);
        r.transform().setLocalScale(c.ownScale);
        // This sets the world position. The parent stays at the origin, and the case with a scaled
        // parent uses position zero, so the scale does not shift the object.
        r.transform().setPosition(c.position);
        r.transform().setLocalEulerAngles({0, 0, c.rotationZ});
        // The mode is written straight to the field, because setDrawMode would bring in the
        // sprite's size. Here the size comes from the case.
        if (c.sliced) {
            r.drawMode = SpriteDrawMode::Sliced;
            r.size = c.slicedSize;
        }
        r.flipX = c.flipX;
        expectBounds(r.bounds(), c.lo, c.hi, c.label);
        // Removes the case's parent object before the next case creates one of the same name.
        world.destroy(parent);
    }
}

// The setter copies the sprite's size when the mode changes, so a strip does not jump in size on
// becoming sliced. From then on the size is independent: 12 stays 12 although the new sprite is 3
// wide.
TEST_F(RenderTest, SwitchingToSlicedStartsFromTheSpriteSize) {
    auto& r = world.createObject("strip").addComponent<SpriteRenderer>();
    r.sprite = makeSprite({8, 1});
    r.setDrawMode(SpriteDrawMode::Sliced);
    EXPECT_EQ(r.size, (Vec2{8, 1}));
    r.size = {12, 1};
    EXPECT_FLOAT_EQ(r.bounds().size.x, 12);
    r.setSprite(makeSprite({3, 3}));  // sliced: the chosen size stays
    EXPECT_FLOAT_EQ(r.bounds().size.x, 12);
}

// The mesh component has no mesh assigned, so its box comes from the sprite's rectangle: 1 x 2
// scaled by 2 is 2 x 4, which from (1, 1) reaches (3, 5).
TEST_F(RenderTest, SkinnedMeshAndLineBounds) {
    auto& mesh = world.createObject("arm").addComponent<SkinnedSpriteMesh>();
    mesh.sprite = makeSprite({1, 2}, {0, 0});
    mesh.transform().setPosition({1, 1, 0});
    mesh.transform().setLocalScale({2, 2, 1});
    expectBounds(mesh.bounds(), {1, 1, 0}, {3, 5, 0}, "mesh");

    auto& line = world.createObject("thread").addComponent<LineRenderer>();
    line.transform().setPosition({10, 0, 0});
    line.setPositionCount(2);
    line.setPosition(0, {0, 0, 0});
    line.setPosition(1, {2, 1, 0});
    // The box is padded on all sides by half the larger width. With 0.2 and 0.4 that is 0.2, so
    // points from x 0 to 2 give -0.2 to 2.2 before the object's position is added.
    line.startWidth = 0.2f;
    line.endWidth = 0.4f;
    line.useWorldSpace = false;
    expectBounds(line.bounds(), {9.8f, -0.2f, 0}, {12.2f, 1.2f, 0}, "local line");
    // The stored points are unchanged and are now read as world positions, so the object's offset
    // of 10 drops out of the box.
    line.useWorldSpace = true;
    expectBounds(line.bounds(), {-0.2f, -0.2f, 0}, {2.2f, 1.2f, 0}, "world line");

    line.setPosition(2, {5, 5, 0});  // outside the two points: logged, nothing changes
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_THAT(world.events().ofKind("log"), SizeIs(1));
}

// Both lines hold the same material object. Setting a colour through one line must leave the
// shared material alone, or the other line would change with it.
TEST_F(RenderTest, LineMaterialColourIsPerLine) {
    auto shared = std::make_shared<Material>();
    shared->color = {1, 0, 0, 1};
    auto& a = world.createObject("a").addComponent<LineRenderer>();
    auto& b = world.createObject("b").addComponent<LineRenderer>();
    a.setMaterial(shared);
    b.setMaterial(shared);
    b.setMaterialColor({0, 1, 0, 1});
    EXPECT_EQ(a.materialColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.materialColor(), (Color{0, 1, 0, 1}));
    b.setMaterial(shared);  // a new material brings its own colour back
    EXPECT_EQ(b.materialColor(), (Color{1, 0, 0, 1}));
}

// One row is checked in both directions: the screen point must convert to the world point, and
// that world point back to the screen point.
struct ConversionCase {
    int w, h;
    ScreenRect viewport;
    Vec2 screen;
    Vec2 world;  // camera at (2, 1), orthographic size 5, aspect 1.5
};

// The camera shows 10 units in height and 15 in width, so its view runs from -5.5 to 9.5 in x and
// from -4 to 6 in y. On the square screen the view is 1000 / 1.5, rounded to 667 pixels high. Of
// the 333 pixels left over, 166 go below it. Screen y counts upwards from the bottom.
TEST_F(RenderTest, ConvertsThroughTheLetterboxedViewBothWays) {
    camera({2, 1, -10}, 1.5f);
    const std::vector<ConversionCase> cases = {
        // Same shape as the view: the whole screen.
        {1200, 800, {0, 0, 1200, 800}, {0, 0}, {-5.5f, -4}},
        {1200, 800, {0, 0, 1200, 800}, {600, 400}, {2, 1}},
        {1200, 800, {0, 0, 1200, 800}, {1200, 800}, {9.5f, 6}},
        // Square screen: bars of 166 and 167 pixels below and above.
        {1000, 1000, {0, 166, 1000, 667}, {0, 166}, {-5.5f, -4}},
        {1000, 1000, {0, 166, 1000, 667}, {1000, 833}, {9.5f, 6}},
        {1000, 1000, {0, 166, 1000, 667}, {500, 499.5f}, {2, 1}},
        // On the bottom bar the mapping runs on past the view's edge.
        {1000, 1000, {0, 166, 1000, 667}, {500, 0}, {2, 1 - 5 - 10 * 166.0f / 667}},
        // Wide screen: bars left and right.
        {1600, 800, {200, 0, 1200, 800}, {200, 0}, {-5.5f, -4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                     std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
        screen(c.w, c.h);
        EXPECT_EQ(world.render().viewport(), c.viewport);
        Vec3 p = world.render().screenToWorld(c.screen);
        EXPECT_NEAR(p.x, c.world.x, 1e-4);
        EXPECT_NEAR(p.y, c.world.y, 1e-4);
        // The point is placed on the plane z = 0, although the camera stands at z = -10.
        EXPECT_EQ(p.z, 0);
        // The depth of 7 is arbitrary: it must not influence the screen position.
        Vec2 back = world.render().worldToScreen({c.world.x, c.world.y, 7});
        EXPECT_NEAR(back.x, c.screen.x, 1e-3);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
    }
}

// Selection needs an enabled camera first and prefers the tag second. An untagged camera serves
// when no enabled tagged one exists, which is checked for a tagged camera that is absent, disabled
// and destroyed. The 7.5 without a camera is half the width of the starting 1200 x 800 screen, 5 *
// 1.5.
TEST_F(RenderTest, MainCameraPrefersTheEnabledTaggedOne) {
    EXPECT_EQ(world.render().mainCamera(), nullptr);
    // Without a camera: 5 units half-height at the origin over the whole screen.
    EXPECT_NEAR(world.render().screenToWorld({1200, 800}).x, 7.5f, 1e-5);

    Camera& plain = camera({100, 0, 0}, 0, "Untagged");
    EXPECT_EQ(world.render().mainCamera(), &plain);
    Camera& tagged = camera({0, 0, 0}, 0);
    EXPECT_EQ(world.render().mainCamera(), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(world.render().mainCamera(), &plain);
    tagged.setEnabled(true);
    // No frame is running here, so the object is gone at once and the next line already sees the
    // fallback.
    world.destroy(tagged.gameObject());
    EXPECT_EQ(world.render().mainCamera(), &plain);

    // Without a fixed aspect the view follows the screen's shape.
    screen(1000, 1000);
    EXPECT_FLOAT_EQ(plain.aspect(), 1.0f);
    EXPECT_EQ(world.render().viewport(), (ScreenRect{0, 0, 1000, 1000}));
    plain.setAspect(-1);  // refused, logged
    EXPECT_FLOAT_EQ(plain.aspect(), 1.0f);
    EXPECT_THAT(world.events().ofKind("log"), SizeIs(1));
}

// The fitted side is rounded to the nearest pixel and the margin is rounded down. For 1001 x 1000
// the height is 667.33, so 667, and half of the remaining 333 gives 166. For 1203 x 800 the width
// is 1200 and the margin 1.5 becomes 1. A screen without width gets itself back as the viewport.
TEST_F(RenderTest, LetterboxRoundsToWholePixels) {
    EXPECT_EQ(letterboxViewport(1001, 1000, 1.5f), (ScreenRect{0, 166, 1001, 667}));
    EXPECT_EQ(letterboxViewport(1201, 800, 1.5f), (ScreenRect{0, 0, 1200, 800}));
    EXPECT_EQ(letterboxViewport(1203, 800, 1.5f), (ScreenRect{1, 0, 1200, 800}));
    EXPECT_EQ(letterboxViewport(0, 800, 1.5f), (ScreenRect{0, 0, 0, 800}));
}

// A minimal component that can own an overlay. Its alpha is read when the overlay is painted, not
// when it is added.
struct Fader : Component {
    float alpha = 1;
};

// An overlay is tied to a component by id and runs only while that owner is alive and enabled. The
// fader is registered first but its command comes second, because commands are ordered from high
// depth to low.
TEST_F(RenderTest, OverlayRunsLiveOwnersAndDrawsLowerDepthInFront) {
    auto& fader = world.createObject("fader").addComponent<Fader>();
    auto& other = world.createObject("other").addComponent<Fader>();
    int fadeCalls = 0;
    // The callback holds a reference to the fader, so it must not run once the fader is destroyed.
    world.render().addOverlay(fader.id(), [&](OverlayPainter& p) {
        ++fadeCalls;
        p.setDepth(-1000);
        p.setColor({1, 1, 1, fader.alpha});
        p.drawSprite({0, 0, float(p.screenWidth()), float(p.screenHeight())}, makeSprite({1, 1}));
    });
    // No depth is set here, so the fill keeps the default of 0.
    world.render().addOverlay(other.id(), [](OverlayPainter& p) {
        p.fillRect({10, 10, 5, 5}, {0, 0, 1, 1});
    });

    auto cmds = world.render().paintOverlay();
    ASSERT_THAT(cmds, SizeIs(2));
    EXPECT_EQ(cmds[0].kind, OverlayCommand::Kind::Fill);    // depth 0, behind
    EXPECT_EQ(cmds[1].kind, OverlayCommand::Kind::Sprite);  // depth -1000, in front
    EXPECT_EQ(cmds[1].rect, (ScreenRect{0, 0, 1200, 800}));

    fader.setEnabled(false);
    EXPECT_THAT(world.render().paintOverlay(), SizeIs(1));
    fader.setEnabled(true);
    world.destroy(fader.gameObject());
    EXPECT_THAT(world.render().paintOverlay(), SizeIs(1));
    // The fader was live for just the first of the three paints. It was enabled again, but
    // destroyed before the next paint.
    EXPECT_EQ(fadeCalls, 1);
}

// Reading a field returns an error text, and an empty text means success. The drawMode field
// accepts "Sliced" and reports "Tiled" as an error.
TEST_F(RenderTest, RegisteredTypesReadTheirConfiguredFields) {
    TypeRegistry types;
    registerRenderTypes(types);
    for (const char* name : {"SpriteRenderer", "SkinnedSpriteMesh", "LineRenderer", "Camera"})
        EXPECT_NE(types.find(name), nullptr) << name;

    auto& r = world.createObject("strip").addComponent<SpriteRenderer>();
    const TypeInfo* info = types.of(r);
    FieldContext ctx;
    EXPECT_EQ(readField(*info->findField("drawMode"), r, Json("Sliced"), ctx), "");
    EXPECT_EQ(r.drawMode, SpriteDrawMode::Sliced);
    EXPECT_NE(readField(*info->findField("drawMode"), r, Json("Tiled"), ctx), "");

    auto& line = world.createObject("line").addComponent<LineRenderer>();
    const FieldInfo* colour = types.of(line)->findField("materialColor");
    // A line without a colour of its own writes null, which keeps "not set" distinct from a colour
    // that was set.
    EXPECT_EQ(writeField(*colour, line), Json(nullptr));
    EXPECT_EQ(readField(*colour, line, Json::array({0, 1, 0, 1}), ctx), "");
    EXPECT_EQ(line.materialColor(), (Color{0, 1, 0, 1}));

    auto& cam = world.createObject("cam").addComponent<Camera>();
    EXPECT_EQ(readField(*types.of(cam)->findField("aspect"), cam, Json(1.5), ctx), "");
    EXPECT_FLOAT_EQ(cam.aspect(), 1.5f);
}

// The 30 default frames cover about half of the one-second tween, so red has gone from 1 halfway
// to 0.5, which is 0.75, and green from 0 to 0.25. The tolerance of 0.02 is a little over two
// frames of change.
TEST_F(RenderTest, ColourTweenStartsFromTheCurrentColourAndBelongsToTheRenderer) {
    auto& tap = sprite("tap", "Default", 0);
    tap.color = {1, 0, 1, 1};
    tweenColor(tap, {0.5f, 0.5f, 0.5f, 1}, 1.0f).setLoops(-1);
    for (int i = 0; i < 30; ++i)
        world.step(FrameInput{});
    EXPECT_NEAR(tap.color.r, 0.75f, 0.02f);
    EXPECT_NEAR(tap.color.g, 0.25f, 0.02f);
    world.tweens().pauseAll(tap);  // how the game stops a flashing piece
    const Color held = tap.color;
    world.step(FrameInput{});
    EXPECT_EQ(tap.color, held);
    // Resumed first, so that the tween is running when its renderer goes. It is only just past
    // half its duration, so the count of 0 below comes from the lost owner and not from the tween
    // ending.
    world.tweens().resumeAll(tap);
    world.destroy(tap.gameObject());
    world.step(FrameInput{});
    EXPECT_EQ(world.tweens().count(), 0);
}

// The world supplies the function that animation colour tracks use. It is called directly here,
// without a clip, and must reach both kinds of renderer on the object.
TEST_F(RenderTest, AnimationColourTracksTintTheObjectsRenderers) {
    auto& r = sprite("curtain", "Default", 0);
    auto& mesh = r.gameObject().addComponent<SkinnedSpriteMesh>();
    const auto& apply = world.animation().colorApplier();
    ASSERT_TRUE(apply);
    apply(r.gameObject(), {1, 0, 0, 0.5f});
    EXPECT_EQ(r.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.color, (Color{1, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace engine
