// Content images that would hang, exhaust memory or confuse the decoder are
// refused before any pixel is decoded, naming the file and why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend/sdl/sprite_raster.h"

namespace engine::sdl {
namespace {

using ::testing::HasSubstr;

// Puts the highest byte first, as both formats store their numbers: 20000 is 0x4E20, so four bytes
// give 00 00 4E 20. Keep bytes within 1 to 4, since a larger shift would exceed the width of v.
std::string bigEndian(unsigned v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The first bytes of a PNG claiming the given size (no pixels follow).
std::string pngHeader(unsigned w, unsigned h) {
    // Explicit lengths are needed where a literal holds zero bytes, which would otherwise end the
    // string early. The 13 counts the chunk's data: 4 + 4 + 5. The closing zeros fill the
    // checksum's place.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(w, 4) +
           bigEndian(h, 4) + std::string("\x08\x06\0\0\0", 5) + bigEndian(0, 4);
}

// A JPEG's start, a comment segment, then a frame header with the size.
std::string jpegHeader(unsigned w, unsigned h) {
    // A segment's length includes its own two bytes, so "hi" gives 4. The comment makes the reader
    // skip a segment before it finds the size. Height comes before width here, the reverse of PNG.
    return std::string("\xFF\xD8\xFF\xFE", 4) + bigEndian(4, 2) + "hi" +
           std::string("\xFF\xC0", 2) + bigEndian(11, 2) + "\x08" + bigEndian(h, 2) +
           bigEndian(w, 2) + std::string("\x01\x01\x11\x00", 4);
}

class SpriteImageTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running side by side out of each other's directory.
    SpriteImageTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("lantern-sprite-image-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    // Removes the symlink itself, not the device it points to.
    ~SpriteImageTest() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a load.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // On success the caller owns the surface and must free it; on refusal the result is null and
    // error says why.
    SDL_Surface* load(const std::string& name, std::string& error) {
        Sprite s;
        s.name = "picture";
        s.imageFile = name;
        return loadSpriteImage(s, dir_.string(), error);
    }
    std::filesystem::path dir_;
};

TEST_F(SpriteImageTest, HostileFilesAreRefusedBeforeDecoding) {
    // Opening a pipe for reading can block until a writer appears, and /dev/zero never ends, so
    // both must be refused by file type.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.png");
    write("huge.png", pngHeader(20000, 20000));
    // One past the limit of 4096, to pin the boundary.
    write("wide.png", pngHeader(4097, 1));
    write("empty.png", pngHeader(0, 64));
    write("huge.jpg", jpegHeader(100, 5000));
    write("text.png", "not a picture at all");
    // Fourteen bytes keep the signature and the length but only the first two letters of IHDR.
    write("cut.png", pngHeader(64, 64).substr(0, 14));
    const struct {
        const char* file;
        const char* why;
    } rows[] = {
        {"pipe.png", "is not a regular file"},
        {"zero.png", "is not a regular file"},
        {"huge.png", "20000 x 20000 (each side must be 1..4096)"},
        {"wide.png", "4097 x 1 (each side must be 1..4096)"},
        {"empty.png", "0 x 64 (each side must be 1..4096)"},
        {"huge.jpg", "100 x 5000 (each side must be 1..4096)"},
        {"text.png", "neither a PNG nor a JPEG"},
        {"cut.png", "a PNG without its header chunk"},
        {"none.png", "no such file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        std::string error;
        EXPECT_EQ(load(row.file, error), nullptr);
        EXPECT_THAT(error, HasSubstr("sprite image " + (dir_ / row.file).string() + ": "));
        EXPECT_THAT(error, HasSubstr(row.why));
    }
}

TEST_F(SpriteImageTest, AnOrdinaryPictureStillLoads) {
    // Unequal sides would expose a swap of width and height.
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(IMG_SavePNG(made, (dir_ / "small.png").c_str()), 0);
    SDL_FreeSurface(made);
    std::string error;
    SDL_Surface* loaded = load("small.png", error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->w, 3);
    EXPECT_EQ(loaded->h, 2);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace engine::sdl
