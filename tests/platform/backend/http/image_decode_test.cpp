/*
 * Feeds encoded pictures, made in memory by test helpers, to decodeImage and checks the pixels or
 * the refusal that comes back. The first tests cover what must decode: PNG and JPEG, in colour and
 * in grey, with four bytes per pixel as the result. The later ones cover size limits, a header
 * that claims a huge picture, data that inflates too far, and input that is damaged or of another
 * kind. The tests change no shared state, so their order does not matter.
 */
#include "platform/backend/http/image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "test_pictures.h"

namespace {

using engine::testing::encodeJpeg;
using engine::testing::encodePng;

// Red, green on the top row; blue, white half transparent below.
const std::vector<std::uint8_t> kQuadrants = {255, 0, 0,   255, 0,   255, 0,   255,
                                              0,   0, 255, 128, 255, 255, 255, 128};

TEST(DecodeImage, PngGivesRgbaPixelsTopRowFirst) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const auto image = engine::decodeImage(encodePng(2, 2, 4, kQuadrants, interlaced));
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        // Comparing all 16 bytes also shows that colours are not multiplied by alpha: the last
        // pixel stays 255, 255, 255, 128.
        EXPECT_EQ(image.rgba, kQuadrants);
    }
    // Grey comes out as four bytes per pixel, opaque.
    const auto grey = engine::decodeImage(encodePng(3, 1, 1, {0, 100, 255}));
    ASSERT_TRUE(grey.ok) << grey.error;
    EXPECT_EQ(grey.rgba,
              (std::vector<std::uint8_t>{0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255}));
}

// An interlaced picture of odd size exercises every pass's share of the
// inflated size the decoder expects.
TEST(DecodeImage, InterlacedPngOfOddSizeIsNotMistakenForAnInflationBomb) {
    std::vector<std::uint8_t> px(13 * 7 * 3);
    for (std::size_t i = 0; i < px.size(); ++i) {
        // The cast wraps at 256, so neighbouring values jump about and a misplaced byte is likely
        // to show.
        px[i] = static_cast<std::uint8_t>(i * 37);
    }
    const auto image = engine::decodeImage(encodePng(13, 7, 3, px, true));
    ASSERT_TRUE(image.ok) << image.error;
    // Pixel 12 is the last of the 13 in the top row. Its red is byte 36 of the input, 36 * 37 mod
    // 256 = 52, and byte 48 of the output.
    EXPECT_EQ(image.rgba[4 * 12], px[3 * 12]);
}

TEST(DecodeImage, JpegGivesRgbaPixels) {
    // Left half red, right half blue; JPEG is lossy, so colours are compared
    // loosely and away from the edge.
    const int w = 32, h = 16;
    std::vector<std::uint8_t> colour(w * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &colour[(y * w + x) * 3];
            // Green keeps the 0 that the vector was filled with.
            p[0] = x < w / 2 ? 255 : 0;
            p[2] = x < w / 2 ? 0 : 255;
        }
    }
    const auto near = [](int got, int want) { return std::abs(got - want) <= 12; };
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const auto image = engine::decodeImage(encodeJpeg(w, h, 3, colour, progressive));
        ASSERT_TRUE(image.ok) << image.error;
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        // Row 8 is halfway down; columns 2 and 29 lie well inside the red and the blue half.
        const std::uint8_t* left = &image.rgba[(8 * w + 2) * 4];
        const std::uint8_t* right = &image.rgba[(8 * w + w - 3) * 4];
        EXPECT_TRUE(near(left[0], 255) && near(left[2], 0) && left[3] == 255);
        EXPECT_TRUE(near(right[0], 0) && near(right[2], 255) && right[3] == 255);
    }
    const auto grey = engine::decodeImage(encodeJpeg(8, 8, 1, std::vector<std::uint8_t>(64, 90)));
    ASSERT_TRUE(grey.ok) << grey.error;
    EXPECT_TRUE(near(grey.rgba[0], 90) && near(grey.rgba[1], 90) && grey.rgba[3] == 255);
}

TEST(DecodeImage, LimitsApplyToEachSideOfEitherFormat) {
    const std::vector<std::uint8_t> px(3 * 2 * 3, 7);
    for (const auto& file : {encodePng(3, 2, 3, px), encodeJpeg(3, 2, 3, px)}) {
        // A side exactly at its limit passes. Each pair below then breaks one side only: 3 > 2 in
        // width, 2 > 1 in height.
        EXPECT_TRUE(engine::decodeImage(file, {3, 2}).ok);
        for (engine::ImageLimits limits : {engine::ImageLimits{2, 2}, engine::ImageLimits{3, 1}}) {
            const auto image = engine::decodeImage(file, limits);
            EXPECT_FALSE(image.ok);
            EXPECT_NE(image.error.find("3x2 exceeds"), std::string::npos) << image.error;
            EXPECT_TRUE(image.rgba.empty());
        }
    }
    // Without limits passed in, 2048 per side applies, and one pixel more is refused.
    const auto wide = engine::decodeImage(encodeJpeg(2049, 1, 1, std::vector<std::uint8_t>(2049)));
    EXPECT_NE(wide.error.find("2049x1 exceeds the limit of 2048x2048"), std::string::npos)
        << wide.error;
}

TEST(DecodeImage, HugeHeaderIsRefusedBeforeDecoding) {
    // No pixel data follows, so only the header check can give this message.
    const auto image = engine::decodeImage(engine::testing::pngHeaderClaiming(30000, 30000));
    EXPECT_FALSE(image.ok);
    EXPECT_NE(image.error.find("30000x30000 exceeds the limit of 2048x2048"), std::string::npos)
        << image.error;
}

// A 64 x 64 picture needs 16,448 inflated bytes; compressed data that
// inflates to 64 MiB is refused after reading a little past that, and the
// decoder never holds more than its small working buffers.
TEST(DecodeImage, PixelsInflatingBeyondTheDeclaredSizeAreRefusedWithoutBeingHeld) {
    // Each row is one filter byte plus 64 pixels of 4 bytes, 257 bytes in all, times 64 rows.
    const std::size_t exact = 64 * (1 + 64 * 4);
    const auto fits = engine::decodeImage(engine::testing::inflatingPng(64, 64, exact));
    ASSERT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.rgba, std::vector<std::uint8_t>(64 * 64 * 4, 0));

    // One byte too many is the tightest case, 64 MiB the bulky one.
    for (std::size_t inflated : {exact + 1, std::size_t{64} << 20}) {
        SCOPED_TRACE(inflated);
        const auto image = engine::decodeImage(engine::testing::inflatingPng(64, 64, inflated));
        EXPECT_FALSE(image.ok);
        EXPECT_NE(image.error.find("inflate beyond the 64x64"), std::string::npos) << image.error;
        // The bound is 256 KiB, so the 64 MiB cannot have been held at once.
        EXPECT_LT(image.peakWorkingBytes, std::size_t{256} << 10);
    }
}

TEST(DecodeImage, RefusesWhatIsNotAPngOrJpeg) {
    const auto png = encodePng(4, 4, 4, std::vector<std::uint8_t>(64, 200));
    const auto jpeg = encodeJpeg(16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 100));
    // The cut PNG keeps its signature and header, 33 bytes together, and 7 bytes of what follows,
    // so its start is valid, unlike that of the foreign formats.
    const std::pair<const char*, std::string> cases[] = {
        {"nothing", ""},
        {"text", "true\n"},
        {"zeros", std::string(100, '\0')},
        {"GIF", "GIF89a\x01\x00\x01\x00\x80\x00\x00"},
        {"BMP", "BM" + std::string(60, '\0')},
        {"PNG cut after its header", png.substr(0, 40)},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG signature only", "\xff\xd8\xff"},
    };
    for (const auto& [name, bytes] : cases) {
        const auto image = engine::decodeImage(bytes);
        EXPECT_FALSE(image.ok) << name;
        EXPECT_FALSE(image.error.empty()) << name;
        // A refused picture reports no size and no pixels, so nothing half-decoded gets out.
        EXPECT_EQ(image.width, 0) << name;
        EXPECT_TRUE(image.rgba.empty()) << name;
    }
}

}  // namespace
