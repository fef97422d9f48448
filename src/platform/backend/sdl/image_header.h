// The kind and size a picture file says it has, read from its first bytes,
// so a picture can be refused before anything is decoded (content images:
// sprite_raster.h).
#pragma once

#include <string>
#include <string_view>

namespace engine::sdl {

struct ImageHeader {
    enum class Kind { Png, Jpeg };
    Kind kind = Kind::Png;
    long long width = 0;
    long long height = 0;
};

// PNG (its IHDR chunk) or JPEG (its first start-of-frame segment). False,
// with the reason in `why`, for anything else or a header cut short.
bool readImageHeader(std::string_view bytes, ImageHeader& out, std::string& why);

}  // namespace engine::sdl
