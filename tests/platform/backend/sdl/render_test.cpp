// Frames drawn headless into surfaces: a few pixels that only come out right
// when the draw order, sliced sizes and fills follow the engine's rules.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "platform/anim/particle_system.h"
#include "platform/backend/sdl/screenshot.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace engine::sdl {
namespace {

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
constexpr Color kBackground{0.25f, 0.25f, 0.25f, 1};

struct Rgb {
    int r, g, b;
    // Exact comparison, with no tolerance: a probe must hold the very colour asked for, so blended
    // results are checked channel by channel with EXPECT_NEAR instead.
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}
Rgb rgb(const Color& c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}

// A plain one-colour sprite, size × size units.
std::shared_ptr<Sprite> square(Color fill, Vec2 size = {1, 1}) {
    // Only the fill is set, so the shape keeps its default bounds. The sprite comes back non-const
    // because some tests add shapes or borders before handing it to a renderer.
    auto s = std::make_shared<Sprite>();
    s->name = "square";
    s->size = size;
    SpriteShape shape;
    shape.fill = fill;
    s->shapes.push_back(shape);
    return s;
}

// 1200 × 800 screen, camera at the origin with half-height 5: 80 pixels a
// unit, world (0, 0) at pixel (600, 400), y up.
class RenderTest : public ::testing::Test {
  protected:
    // The aspect of 1.5 matches 1200 / 800, so the view fills the default frame without bars and
    // the pixel arithmetic in at() holds.
    RenderTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& c = cam.addComponent<Camera>();
        c.setAspect(1.5f);
        c.backgroundColor = kBackground;
    }
    ~RenderTest() override {
        if (frame)
            SDL_FreeSurface(frame);
    }
    // Objects enter the hierarchy in the order of these calls, which is what decides between equal
    // sorting orders. The returned reference lets a test go on to turn, tint or resize the sprite.
    SpriteRenderer& sprite(const std::string& name, std::shared_ptr<const Sprite> look, Vec2 at,
                           const std::string& layer = "Default", int order = 0) {
        auto& o = world.createObject(name);
        o.transform().setPosition({at.x, at.y, 0});
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite(std::move(look));
        r.sortingLayerName = layer;
        r.sortingOrder = order;
        return r;
    }
    // Steps the world before rendering, so each call also moves the scene on by a frame. The
    // earlier surface is freed first, as the fixture keeps just the latest one. ASSERT_NE returns
    // from the function it is in, which is why this returns void.
    void draw(int w = 1200, int h = 800) {
        input.screenWidth = w;
        input.screenHeight = h;
        world.step(input);
        if (frame)
            SDL_FreeSurface(frame);
        frame = renderToSurface(world, w, h);
        ASSERT_NE(frame, nullptr);
    }
    // The pixel at surface coordinates (origin top-left).
    Rgb pixel(int x, int y) const {
        // The pitch counts bytes, hence the division by 4 to index whole 32-bit pixels: with a
        // pitch of 4800, pixel (600, 400) is entry 400 × 1200 + 600 = 480600. Nothing checks the
        // range, so x and y must lie inside the frame.
        Uint32 v = static_cast<Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, frame->format, &r, &g, &b, &a);
        return {r, g, b};
    }
    // The pixel under a world point.
    Rgb at(float wx, float wy) const {
        // The centre and scale are fixed for a 1200 × 800 frame; a test that draws another size
        // has to use pixel() itself. World (0.25, 0) gives pixel (620, 400).
        return pixel(static_cast<int>(600 + wx * 80), static_cast<int>(400 - wy * 80));
    }

    World world;
    FrameInput input;
    // Null until something is rendered; owned here and freed by the destructor.
    SDL_Surface* frame = nullptr;
};

TEST_F(RenderTest, HigherOrderDrawsOverLowerWhateverTheHierarchy) {
    // Hierarchy puts blue first; its higher order must still win.
    sprite("blue", square(kBlue), {0, 0}, "Default", 2);
    sprite("red", square(kRed), {0.5f, 0}, "Default", 1);
    draw();
    // Blue covers columns 560 to 640 and red 600 to 680, so column 620 lies in both, while 668 and
    // 576 each lie in one alone.
    EXPECT_EQ(at(0.25f, 0), rgb(kBlue));  // overlap
    EXPECT_EQ(at(0.85f, 0), rgb(kRed));
    EXPECT_EQ(at(-0.3f, 0), rgb(kBlue));
    EXPECT_EQ(at(3, 3), rgb(kBackground));
}

TEST_F(RenderTest, EqualOrdersKeepHierarchyOrder) {
    sprite("first", square(kBlue), {0, 0});
    sprite("second", square(kRed), {0.5f, 0});
    draw();
    // Column 620 is inside both squares, and with equal orders the object created later ends up on
    // top.
    EXPECT_EQ(at(0.25f, 0), rgb(kRed));
}

TEST_F(RenderTest, DragLayerDrawsOverDefaultAtAnyOrder) {
    // The layer is compared before the order, so -50 here still beats 500 and 900 on the other two
    // layers. The green square overlaps each neighbour by half a unit, and columns 620 and 580
    // fall in those overlaps.
    sprite("held", square(kGreen), {0, 0}, "Drag_Layer", -50);
    sprite("resting", square(kRed), {0.5f, 0}, "Default", 500);
    sprite("shelf", square(kBlue), {-0.5f, 0}, "Character_Layer", 900);
    draw();
    EXPECT_EQ(at(0.25f, 0), rgb(kGreen));
    EXPECT_EQ(at(-0.25f, 0), rgb(kGreen));
    EXPECT_EQ(at(0.85f, 0), rgb(kRed));
}

TEST_F(RenderTest, UnknownLayerSortsAsDefault) {
    // Order 5 beats 4 once both count as Default. Were an unknown layer put below Default, blue
    // would show at the overlap.
    sprite("lost", square(kRed), {0, 0}, "No_Such_Layer", 5);
    sprite("plain", square(kBlue), {0.5f, 0}, "Default", 4);
    draw();
    EXPECT_EQ(at(0.25f, 0), rgb(kRed));
}

TEST_F(RenderTest, SlicedSpriteKeepsItsBordersAtTheDrawnSize) {
    // A 1 × 1 frame: red border a quarter unit wide around green.
    auto look = square(kRed);
    SpriteShape inner;
    inner.min = {0.25f, 0.25f};
    inner.max = {0.75f, 0.75f};
    inner.fill = kGreen;
    look->shapes.push_back(inner);
    // The border is in sprite units, a quarter unit or 20 pixels, and matches where the inner
    // green shape begins.
    for (float& b : look->border)
        b = 0.25f;
    auto& r = sprite("panel", look, {0, 0});
    r.setDrawMode(SpriteDrawMode::Sliced);
    r.size = {4, 2};
    draw();
    // 4 × 2 units: 320 × 160 pixels from (440, 320); borders stay 20 pixels.
    struct Probe {
        int x, y;
        Color expected;
    };
    // The probes sit close to either side of each edge: 440, 460, 740 and 760 across, 320, 340,
    // 460 and 480 down. Plain stretching would make the left border a quarter of 320 pixels, 80
    // wide, and column 462 would then be red.
    const Probe probes[] = {
        {439, 400, kBackground}, {440, 400, kRed}, {458, 400, kRed}, {462, 400, kGreen},
        {737, 400, kGreen},      {742, 400, kRed}, {759, 400, kRed}, {760, 400, kBackground},
        {600, 319, kBackground}, {600, 321, kRed}, {600, 338, kRed}, {600, 342, kGreen},
        {600, 457, kGreen},      {600, 462, kRed}, {600, 479, kRed}, {600, 480, kBackground},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(p.x, p.y), rgb(p.expected)) << "at " << p.x << ", " << p.y;
}

TEST_F(RenderTest, TurnedAndMirroredSpritesLandWhereTheirTransformPutsThem) {
    // 2 × 1: red left half, blue right half.
    auto look = square(kRed, {2, 1});
    SpriteShape right;
    // Moving the left edge to the middle and leaving max alone gives the right half. The shape is
    // added after the red one, so it paints over it.
    right.min = {0.5f, 0};
    right.fill = kBlue;
    look->shapes.push_back(right);
    auto& turned = sprite("turned", look, {-3, 0});
    turned.transform().setEulerAngles({0, 0, 30});
    auto& mirrored = sprite("mirrored", look, {3, 0});
    mirrored.transform().setEulerAngles({0, 0, 30});
    // The mirroring applies before the turn: red's centre goes from -0.5 to 0.5 along x, and the
    // 30 degrees then carry it to (0.433, 0.25).
    mirrored.transform().setLocalScale({-1, 1, 1});
    auto& flipped = sprite("flipped", look, {0, 3});
    // Swaps the halves while the transform stays unturned and unscaled, so red is expected half a
    // unit to the right.
    flipped.flipX = true;
    draw();
    // Half-centres at ±0.5 along the turned x axis: (±0.433, ±0.25).
    EXPECT_EQ(at(-3 - 0.433f, -0.25f), rgb(kRed));
    EXPECT_EQ(at(-3 + 0.433f, 0.25f), rgb(kBlue));
    EXPECT_EQ(at(3 + 0.433f, 0.25f), rgb(kRed));
    EXPECT_EQ(at(3 - 0.433f, -0.25f), rgb(kBlue));
    EXPECT_EQ(at(0.5f, 3), rgb(kRed));
    EXPECT_EQ(at(-0.5f, 3), rgb(kBlue));
}

TEST_F(RenderTest, ColourTintsTheSprite) {
    sprite("tinted", square(kWhite), {0, 0}).color = {1, 0, 0, 1};
    sprite("faded", square(kBlue), {2, 0}).color = {1, 1, 1, 0.5f};
    draw();
    EXPECT_EQ(at(0, 0), rgb(kRed));
    // Half-transparent blue over the grey background: blue is (255 + 64) / 2, about 159, and red
    // is 64 / 2 = 32. The tolerance of 2 leaves room for rounding in the blend.
    const Rgb half = at(2, 0);
    EXPECT_NEAR(half.b, (255 + 64) / 2, 2);
    EXPECT_NEAR(half.r, 64 / 2, 2);
}

class UiRenderTest : public RenderTest {
  protected:
    // The world owns the canvas; the pointer is only borrowed so that widget() can parent to it.
    // In a 1200 × 800 frame a canvas unit is one pixel and (600, 400) is the centre.
    UiRenderTest() { canvas = &world.createObject("Canvas").addComponent<Canvas>(); }
    // A widget object on the canvas, centred on `at` in canvas units.
    template <class W>
    W& widget(const std::string& name, Vec2 at, Vec2 size) {
        // W has to be a component with a size member. The position is set locally, so it is
        // measured in the canvas's own units rather than the world's.
        auto& o = world.createObject(name, &canvas->transform());
        o.transform().setLocalPosition({at.x, at.y, 0});
        auto& w = o.addComponent<W>();
        w.size = size;
        return w;
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiRenderTest, FilledImageShowsOnlyItsFillAmountFromTheLeft) {
    auto& bar = widget<Image>("bar", {600, 400}, {400, 100});
    // The tint multiplies the white sprite, which makes the filled part exactly green.
    bar.color = kGreen;
    bar.sprite = square(kWhite, {4, 1});
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.setFillAmount(0.25f);
    draw();
    // The bar spans x 400..800; a quarter is 100 pixels.
    EXPECT_EQ(pixel(402, 400), rgb(kGreen));
    // The fill ends at 400 + 0.25 × 400 = 500, so columns 497 and 503 are three pixels to either
    // side of its edge.
    EXPECT_EQ(pixel(497, 400), rgb(kGreen));
    EXPECT_EQ(pixel(503, 400), rgb(kBackground));
    EXPECT_EQ(pixel(790, 400), rgb(kBackground));
}

TEST_F(UiRenderTest, CanvasDrawsOverEveryWorldLayerAndTheOverlayOverTheCanvas) {
    // The prop reaches from column 440 to 760 and the panel from 500 to 700. Column 744 therefore
    // shows the prop alone and 680 the panel over it, even though the prop's order is 32000.
    sprite("top prop", square(kRed, {4, 4}), {0, 0}, "UI_Layer", 32000);
    widget<Image>("panel", {600, 400}, {200, 200}).color = kBlue;
    world.render().addOverlay(0, [](OverlayPainter& p) {
        p.fillRect({590, 390, 20, 20}, {1, 1, 1, 1});
    });
    draw();
    EXPECT_EQ(at(1.8f, 0), rgb(kRed));        // prop outside the panel
    EXPECT_EQ(at(1.0f, 0), rgb(kBlue));       // panel over the prop
    EXPECT_EQ(pixel(600, 400), rgb(kWhite));  // overlay over the panel
}

TEST_F(UiRenderTest, TextIsDrawnInItsColourInsideItsRectangle) {
    auto& t = widget<Text>("title", {600, 400}, {400, 100});
    t.text = "HELLO";
    t.fontSize = 60;
    t.color = kRed;
    t.alignment = TextAnchor::MiddleCenter;
    draw();
    // The scan reaches 50 pixels past the text's rectangle on every side, so glyphs that spill
    // over are counted apart from those inside.
    int red = 0, outside = 0;
    for (int y = 300; y < 500; ++y)
        for (int x = 350; x < 850; ++x) {
            const Rgb c = pixel(x, y);
            // Takes in strongly red pixels and passes over the grey background and the paler
            // blends at glyph edges.
            const bool isRed = c.r > 200 && c.g < 80 && c.b < 80;
            const bool inRect = x >= 400 && x < 800 && y >= 350 && y < 450;
            if (isRed)
                (inRect ? red : outside)++;
        }
    // A loose floor out of the rectangle's 40000 pixels, so the check does not hang on exact glyph
    // shapes.
    EXPECT_GT(red, 1000);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, LetterboxBarsAreBlackAndTheViewKeepsItsAspect) {
    // At 20 units, or 1600 pixels, the square is larger than the view and would paint over the
    // bars if it were not held to the view.
    sprite("wide", square(kRed, {20, 20}), {0, 0});
    draw(1200, 1000);
    // A 1200 × 800 view centred: bars of 100 pixels top and bottom.
    EXPECT_EQ(pixel(600, 50), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(600, 950), (Rgb{0, 0, 0}));
    // The view takes rows 100 to 899, so 101 and 898 lie just inside it. The centre row is 500
    // here, which is why at() is not used.
    EXPECT_EQ(pixel(600, 101), rgb(kRed));
    EXPECT_EQ(pixel(600, 898), rgb(kRed));
}

TEST_F(RenderTest, SkinnedMeshesDrawTheirDeformedTrianglesInSortingOrder) {
    // A red strip 2 units long along x, the left half on bone A, the right
    // half on bone B at x = 1; B turns a quarter, so the right half points up.
    auto geo = std::make_shared<SpriteMesh>();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col <= 4; ++col) {
            const float u = static_cast<float>(col) / 4;
            geo->vertices.push_back({2 * u, row * 0.5f - 0.25f});
            geo->uvs.push_back({u, static_cast<float>(row)});
            // Columns 0 to 2, x from 0 to 1, follow bone 0 and columns 3 and 4 follow bone 1.
            // These numbers index bindPoses and strip.bones, so both lists must keep A before B.
            geo->weights.push_back(normalizedWeights({{col <= 2 ? 0 : 1, 1}}));
        }
    // Vertices are stored row by row, five to a row, so col + 5 is the one above col. Each cell
    // becomes two triangles: cell 0 gives (0, 1, 6) and (0, 6, 5).
    for (int col = 0; col < 4; ++col)
        geo->triangles.insert(geo->triangles.end(), {col, col + 1, col + 6, col, col + 6, col + 5});
    auto& a = world.createObject("A");
    auto& b = world.createObject("B", &a.transform());
    b.transform().setLocalPosition({1, 0, 0});
    // The bind poses must be taken while B is in place at x = 1 but not yet turned. Taken after
    // the turn below they would cancel it, and the strip would stay straight.
    geo->bindPoses = {worldAffine(a.transform()).inverse(), worldAffine(b.transform()).inverse()};
    auto& strip = world.createObject("Strip").addComponent<SkinnedSpriteMesh>();
    strip.sprite = square(kRed, {2, 0.5f});
    strip.mesh = geo;
    strip.bones = {Ref<Transform>(a.transform()), Ref<Transform>(b.transform())};
    strip.sortingOrder = 1;
    sprite("cover", square(kBlue, {0.3f, 0.3f}), {0.3f, 0}, "Default", 2);

    // The quarter turn about (1, 0) sends the far end from x = 2 up to y = 1, so (1, 0.7) is now
    // covered and (1.6, 0) is bare.
    b.transform().setLocalEulerAngles({0, 0, 90});
    draw();
    EXPECT_EQ(at(1.6f, 0), rgb(kBackground));  // where the right half was
    EXPECT_EQ(at(1.0f, 0.7f), rgb(kRed));      // where it points now
    EXPECT_EQ(at(0.6f, 0), rgb(kRed));
    EXPECT_EQ(at(0.3f, 0), rgb(kBlue));  // the higher order covers the mesh
}

TEST_F(RenderTest, LinesDrawAtTheirWidthAndColour) {
    auto& o = world.createObject("thread");
    auto& line = o.addComponent<LineRenderer>();
    line.positions = {{-2, 0, 0}, {2, 0, 0}};
    line.startWidth = line.endWidth = 0.25f;  // 20 pixels
    line.startColor = line.endColor = kWhite;
    // The material colour multiplies the white line colours, which leaves green.
    line.setMaterialColor(kGreen);
    draw();
    EXPECT_EQ(at(0, 0), rgb(kGreen));
    // The width of 20 pixels puts the edges at rows 390 and 410: row 392 is inside and row 387 is
    // out.
    EXPECT_EQ(pixel(600, 400 - 8), rgb(kGreen));
    EXPECT_EQ(pixel(600, 400 - 13), rgb(kBackground));
    EXPECT_EQ(at(2.2f, 0), rgb(kBackground));
}

TEST_F(RenderTest, ParticlesAreDotsSortedByTheirOwnLayerAndOrder) {
    sprite("rug", square(kRed, {6, 2}), {0, 0}, "Default", 100);
    // The rug's order is 100, so on Default 99 must vanish beneath it and 101 must show, while
    // Drag_Layer wins even with order 0.
    auto particlesAt = [&](const std::string& name, Vec2 at, const std::string& layer, int order,
                           Color c) {
        auto& o = world.createObject(name);
        o.transform().setPosition({at.x, at.y, 0});
        auto& p = o.addComponent<ParticleSystem>();
        p.startSpeed = 0;    // they stay where they are born
        p.startSize = 0.5f;  // 40 pixels across
        p.emissionRate = 60;
        p.startColor = c;
        p.sortingLayerName = layer;
        p.sortingOrder = order;
    };
    particlesAt("sparks", {-1.5f, 0}, "Drag_Layer", 0, kGreen);
    particlesAt("dust", {1.5f, 0}, "Default", 99, kBlue);
    particlesAt("glow", {0, 0}, "Default", 101, kWhite);
    // Particles come from emission over time, so several steps are run before looking.
    for (int i = 0; i < 10; ++i)
        draw();
    EXPECT_EQ(at(-1.5f, 0), rgb(kGreen));
    EXPECT_EQ(at(1.5f, 0), rgb(kRed));  // under the rug
    EXPECT_EQ(at(0, 0), rgb(kWhite));
    // The point is 32 pixels above the centre, beyond a dot's radius of 20 but still on the rug.
    EXPECT_EQ(at(-1.5f, 0.4f), rgb(kRed));  // a dot, not a square of the system
}

TEST_F(RenderTest, PictureOfAShownFrameDoesNotRunTheOverlayHooksAgain) {
    int runs = 0;
    world.render().addOverlay(0, [&](OverlayPainter& p) {
        ++runs;
        // A fade that moves on every time it is painted.
        p.fillRect({0, 0, 100, 100}, {1, 1, 1, runs == 1 ? 1.0f : 0.0f});
    });
    world.step(input);
    // Runs the hooks once and keeps their commands. Handing these to renderToSurface makes it
    // paint the recorded overlay; a second run would draw with alpha 0 and leave the probed pixel
    // unpainted.
    const std::vector<OverlayCommand> shown = world.render().paintOverlay();  // the host's paint
    frame = renderToSurface(world, 1200, 800, "content", &shown);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(runs, 1);
    // Overlay coordinates start at the bottom left, so the rectangle from 0 to 100 is found 50
    // pixels above the last row.
    EXPECT_EQ(pixel(50, 750), rgb(kWhite));
}

TEST_F(RenderTest, PropsBeyondAnyReachAreLeftOutAndTheRestIsDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sprite("lost", square(kRed), {nan, 0});
    // Its centre is 1e12 units away and its half-size is 5e8, so it never reaches the view, and
    // its pixel coordinates would not fit an int.
    sprite("far", square(kRed, {1e9f, 1e9f}), {1e12f, -1e12f});
    auto& line = world.createObject("scribble").addComponent<LineRenderer>();
    // Ordinary points are mixed with unusable ones. With a width of 1e20, any segment that was
    // drawn would flood the screen, which the background probe at (-3, -3) would reveal.
    line.positions = {{0, 0, 0}, {nan, 1, 0}, {1e30f, 0, 0}, {1, 1, 0}};
    line.startWidth = line.endWidth = 1e20f;
    // Created last, so it shows that the bad props before it do not stop the pass.
    sprite("kept", square(kBlue), {2, 2});
    draw();
    EXPECT_EQ(at(2, 2), rgb(kBlue));
    EXPECT_EQ(at(-3, -3), rgb(kBackground));
}

TEST_F(RenderTest, SameFrameGivesTheSamePixels) {
    // Combines a label, an ellipse, an outline and a turn, so several kinds of drawing have to
    // repeat exactly.
    auto look = std::make_shared<Sprite>();
    look->name = "ball";
    look->label = "7";
    SpriteShape ball;
    ball.kind = SpriteShape::Kind::Ellipse;
    ball.fill = {0.9f, 0.6f, 0.1f, 1};
    ball.outline = {0.2f, 0.1f, 0, 1};
    look->shapes.push_back(ball);
    sprite("ball", look, {0.3f, -0.2f}).transform().setEulerAngles({0, 0, 30});
    draw();
    // The world is not stepped in between, so both surfaces show the same state. The comparison
    // covers pitch × height bytes, alpha included, and this second surface belongs to the test.
    SDL_Surface* again = renderToSurface(world, 1200, 800);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(0, std::memcmp(frame->pixels, again->pixels,
                             static_cast<std::size_t>(frame->pitch) * frame->h));
    SDL_FreeSurface(again);
}

}  // namespace
}  // namespace engine::sdl
