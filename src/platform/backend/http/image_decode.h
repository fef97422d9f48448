// Turns downloaded picture bytes into RGBA8 pixels, refusing what could eat
// memory or time before any pixel is decoded.
//
// Only PNG (libspng) and JPEG (libjpeg-turbo) are taken, told apart by their
// signatures. The size in the file's header is checked against the limits
// first; a PNG whose compressed pixels would inflate beyond what that size
// needs is refused before its pixels are decoded, and a JPEG gets a bounded
// number of scans and of working memory. The pixels are decoded straight into
// the buffer that is handed on, so a picture is held once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/web_client.h"

namespace engine {

struct ImageLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
};

struct DecodedImage {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    std::string error;               // why it was refused; empty when ok
    // The most the PNG decoder held at once besides the pixels (bytes), so a
    // test or a benchmark can show that a hostile file was never held whole.
    std::size_t peakWorkingBytes = 0;
};

DecodedImage decodeImage(std::string_view bytes, ImageLimits limits = {});

// Whether a request's picture limits lie in 1..WebRequest::kMostImageSide
// (a limit past any real picture would let a small file claim gigabytes).
bool validPictureLimits(const WebRequest& request, std::string* error);

// For a request with decodeImage whose transfer succeeded: the body decoded
// into `response.picture` (and then dropped, so the picture is not held twice),
// or why not in `response.imageError`. Any other response is left alone. Safe
// on any thread; HttpWebClient runs it on its picture thread, and tests hand
// it to FakeWebClient::setPictureDecoder
// (backend/headless/).
void decodeResponsePicture(const WebRequest& request, WebResponse& response);

// For the PNG and JPEG decoders.
DecodedImage refusedImage(std::string why);
// Empty when width x height fits the limits, else the refusal's reason.
std::string sizeRefusal(long long width, long long height, ImageLimits limits);

}  // namespace engine
