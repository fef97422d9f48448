// Turns downloaded picture bytes into RGBA8 pixels, refusing what could eat
// memory before any pixel is decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/web_client.h"

namespace engine {

struct ImageLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
};

struct DecodedImage {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    std::string error;               // why it was refused; empty when ok
};

// Any format the decoder knows (PNG, JPEG, GIF's first frame, BMP, ...). The
// size is read from the file's header and checked against `limits` first.
DecodedImage decodeImage(std::string_view bytes, ImageLimits limits = {});

// Whether a request's picture limits lie in 1..WebRequest::kMostImageSide
// (a limit past any real picture would let a small file claim gigabytes).
bool validPictureLimits(const WebRequest& request, std::string* error);

// For a request with decodeImage whose transfer succeeded: the body decoded
// into `response.picture`, or why not in `response.imageError`. Any other
// response is left alone. Safe on any thread; HttpWebClient runs it on its
// workers, and tests hand it to FakeWebClient::setPictureDecoder (backend/headless/).
void decodeResponsePicture(const WebRequest& request, WebResponse& response);

}  // namespace engine
