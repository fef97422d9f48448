// Sprites that carry their own pixels (a downloaded picture), drawn headless
// by the software renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/screenshot.h"
#include "platform/backend/sdl/world_painter.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_widgets.h"

namespace engine::sdl {
namespace {

using Pixels = std::vector<std::uint8_t>;

struct Rgb {
    int r, g, b;
};

// Within one step of rounding, whatever the filter did at texel centres.
::testing::AssertionResult near(Rgb got, Rgb want) {
    const auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got rgb(" << got.r << "," << got.g << "," << got.b << "), want rgb(" << want.r << ","
           << want.g << "," << want.b << ")";
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr Rgb kBackground{64, 64, 64}, kShapeFill{255, 255, 0};

// Red, green on the top row; blue, white below.
std::shared_ptr<const Pixels> quadrants() {
    return std::make_shared<Pixels>(
        Pixels{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}
std::shared_ptr<const Pixels> solid(Rgb c, int w, int h) {
    // Sized once and filled in place: growing it texel by texel trips GCC 12's
    // -Wstringop-overflow at -O3.
    auto p =
        std::make_shared<Pixels>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < p->size(); i += 4) {
        (*p)[i] = static_cast<std::uint8_t>(c.r);
        (*p)[i + 1] = static_cast<std::uint8_t>(c.g);
        (*p)[i + 2] = static_cast<std::uint8_t>(c.b);
        (*p)[i + 3] = 255;
    }
    return p;
}

// A 4 × 4 unit sprite whose shapes (yellow) and file would show if its
// pixels were ignored.
std::shared_ptr<Sprite> picture(std::shared_ptr<const Pixels> pixels, int w = 2, int h = 2) {
    auto s = std::make_shared<Sprite>();
    s->name = "picture";
    s->size = {4, 4};
    SpriteShape face;
    face.fill = {1, 1, 0, 1};
    s->shapes.push_back(face);
    s->imageFile = "no/such/picture.png";
    s->pixels = std::move(pixels);
    s->pixelWidth = w;
    s->pixelHeight = h;
    return s;
}

// 1200 × 800 screen, 80 pixels a unit, world (0, 0) at pixel (600, 400).
class PictureSpriteTest : public ::testing::Test {
  protected:
    PictureSpriteTest() {
        auto& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& c = cam.addComponent<Camera>();
        c.setAspect(1.5f);
        c.backgroundColor = {0.25f, 0.25f, 0.25f, 1};
        renderer = &world.createObject("ad").addComponent<SpriteRenderer>();
        input.screenWidth = 1200;
        input.screenHeight = 800;
        target = SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888);
        software = SDL_CreateSoftwareRenderer(target);
        painter = std::make_unique<WorldPainter>(software, LANTERN_CONTENT_DIR);
        painter->makeAllCopies();
    }
    ~PictureSpriteTest() override {
        painter.reset();
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(target);
    }
    // One frame on the same painter, so its texture cache lives on.
    void draw() {
        world.step(input);
        painter->paint(world);
        SDL_RenderFlush(software);
    }
    // The pixel under a world point.
    Rgb at(float wx, float wy) const {
        const int x = static_cast<int>(600 + wx * 80), y = static_cast<int>(400 - wy * 80);
        Uint32 v = static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, target->format, &r, &g, &b, &a);
        return {r, g, b};
    }
    std::vector<std::string> logged() {
        std::vector<std::string> out;
        for (auto& e : world.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }

    World world;
    FrameInput input;
    SpriteRenderer* renderer = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* software = nullptr;
    std::unique_ptr<WorldPainter> painter;
};

TEST_F(PictureSpriteTest, TwoByTwoPictureDrawnLargeKeepsEachTexelInItsCorner) {
    renderer->setSprite(picture(quadrants()));
    draw();
    // The sprite spans -2..2 units each way (320 pixels for two texels).
    EXPECT_TRUE(near(at(-1.5f, 1.5f), kRed));  // top row first
    EXPECT_TRUE(near(at(1.5f, 1.5f), kGreen));
    EXPECT_TRUE(near(at(-1.5f, -1.5f), kBlue));
    EXPECT_TRUE(near(at(1.5f, -1.5f), kWhite));
    EXPECT_TRUE(near(at(2.5f, 0), kBackground));
    EXPECT_TRUE(logged().empty());  // the missing file was never looked at

    // renderToSurface draws the same.
    SDL_Surface* shot = renderToSurface(world, 1200, 800);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(0, std::memcmp(shot->pixels, target->pixels,
                             static_cast<std::size_t>(target->pitch) * target->h));
    SDL_FreeSurface(shot);
}

TEST_F(PictureSpriteTest, PictureOnAUiImageIsStretchedOverTheWidget) {
    // The house-ad dialog: a canvas image, 400 x 200 pixels about the centre.
    auto& canvas = world.createObject("Canvas").addComponent<Canvas>();
    auto& dialog = world.createObject("Dialog", &canvas.transform());
    dialog.transform().setLocalPosition({600, 400, 0});
    auto& image = dialog.addComponent<Image>();
    image.size = {400, 200};
    image.sprite = picture(quadrants());
    draw();
    const float unit = 1.0f / 80;  // world units a pixel
    EXPECT_TRUE(near(at(-180 * unit, 80 * unit), kRed));
    EXPECT_TRUE(near(at(180 * unit, 80 * unit), kGreen));
    EXPECT_TRUE(near(at(-180 * unit, -80 * unit), kBlue));
    EXPECT_TRUE(near(at(180 * unit, -80 * unit), kWhite));
    EXPECT_TRUE(near(at(220 * unit, 0), kBackground));
}

TEST_F(PictureSpriteTest, NewPictureIsDrawnNeverTheTextureOfTheOldOne) {
    renderer->setSprite(picture(solid(kRed, 2, 2)));
    draw();
    ASSERT_TRUE(near(at(0, 0), kRed));

    // A new sprite object, made after the old one is gone (it may well get
    // the old one's address).
    renderer->setSprite(nullptr);
    draw();
    renderer->setSprite(picture(solid(kGreen, 2, 2)));
    draw();
    EXPECT_TRUE(near(at(0, 0), kGreen));

    // The same sprite object handed another buffer, also of another size.
    auto held = picture(solid(kBlue, 2, 2));
    renderer->setSprite(held);
    draw();
    ASSERT_TRUE(near(at(0, 0), kBlue));
    held->pixels = solid(kWhite, 3, 1);
    held->pixelWidth = 3;
    held->pixelHeight = 1;
    draw();
    EXPECT_TRUE(near(at(0, 0), kWhite));
}

TEST_F(PictureSpriteTest, PixelsThatDoNotFillTheirSizeAreReportedOnceAndTheLookStays) {
    struct Case {
        const char* name;
        std::shared_ptr<const Pixels> pixels;
        int w, h;
    };
    for (const Case& c :
         {Case{"too few bytes", solid(kRed, 2, 1), 2, 2}, Case{"no size", solid(kRed, 2, 2), 0, 2},
          Case{"negative size", solid(kRed, 2, 2), -2, -2}}) {
        SCOPED_TRACE(c.name);
        world.events().clear();
        auto s = picture(c.pixels, c.w, c.h);
        s->imageFile.clear();
        renderer->setSprite(s);
        draw();
        draw();
        EXPECT_TRUE(near(at(0, 0), kShapeFill));
        const auto lines = logged();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], ::testing::HasSubstr("drawn without them"));
    }
}

}  // namespace
}  // namespace engine::sdl
