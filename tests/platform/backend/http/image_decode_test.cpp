#include "platform/backend/http/image_decode.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

namespace {

std::string encodePng(int width, int height, int channels, const std::vector<unsigned char>& px) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &out, width, height, channels, px.data(), width * channels);
    return out;
}

TEST(DecodeImage, GivesRgbaPixelsTopRowFirst) {
    const std::vector<unsigned char> rgba = {255, 0, 0,   255, 0,  255, 0,  128,
                                             0,   0, 255, 0,   10, 20,  30, 40};
    const auto image = engine::decodeImage(encodePng(2, 2, 4, rgba));
    ASSERT_TRUE(image.ok) << image.error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba, rgba);

    // A grey picture still comes out as four bytes per pixel, opaque.
    const auto grey = engine::decodeImage(encodePng(3, 1, 1, {0, 100, 255}));
    ASSERT_TRUE(grey.ok) << grey.error;
    EXPECT_EQ(grey.rgba,
              (std::vector<unsigned char>{0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255}));
}

TEST(DecodeImage, LimitsApplyToEachSide) {
    const auto png = encodePng(3, 2, 4, std::vector<unsigned char>(3 * 2 * 4, 7));
    EXPECT_TRUE(engine::decodeImage(png, {3, 2}).ok);
    for (engine::ImageLimits limits : {engine::ImageLimits{2, 2}, engine::ImageLimits{3, 1}}) {
        const auto image = engine::decodeImage(png, limits);
        EXPECT_FALSE(image.ok);
        EXPECT_NE(image.error.find("3x2 exceeds"), std::string::npos) << image.error;
        EXPECT_TRUE(image.rgba.empty());
    }
}

TEST(DecodeImage, HugeHeaderIsRefusedBeforeDecoding) {
    // Signature and an IHDR claiming 30000 x 30000 grey (small enough per
    // pixel that the decoder's own overflow guard lets it through); no pixel
    // data follows, so only the header check can produce the size message.
    // clang-format off
    const unsigned char header[] = {
        0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
        0, 0, 0, 13, 'I', 'H', 'D', 'R',
        0, 0, 0x75, 0x30,  // width 30000
        0, 0, 0x75, 0x30,  // height 30000
        8, 0, 0, 0, 0,     // 8-bit grey, no interlace
        0, 0, 0, 0};       // CRC, not checked by the decoder
    // clang-format on
    const auto image =
        engine::decodeImage(std::string_view(reinterpret_cast<const char*>(header), sizeof header));
    EXPECT_FALSE(image.ok);
    EXPECT_NE(image.error.find("30000x30000 exceeds the limit of 4096x4096"), std::string::npos)
        << image.error;
}

TEST(DecodeImage, RefusesWhatIsNotAPicture) {
    const auto valid = encodePng(4, 4, 4, std::vector<unsigned char>(64, 200));
    const std::string cases[] = {
        "", "true\n", std::string(100, '\0'), valid.substr(0, 40),  // header intact, pixels cut off
    };
    for (const auto& bytes : cases) {
        const auto image = engine::decodeImage(bytes);
        EXPECT_FALSE(image.ok) << bytes.size() << " bytes";
        EXPECT_FALSE(image.error.empty());
        EXPECT_EQ(image.width, 0);
    }
}

}  // namespace
