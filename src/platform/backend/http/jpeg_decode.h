// JPEG pictures through libjpeg-turbo: the header's size is checked against
// the limits before decoding; the decoder gets a bounded working memory and
// number of scans (a small progressive file could otherwise cost seconds),
// and any warning about damaged data refuses the picture rather than show
// half of it.
#pragma once

#include <string_view>

#include "platform/backend/http/image_decode.h"

namespace engine {

bool looksLikeJpeg(std::string_view bytes);
DecodedImage decodeJpeg(std::string_view bytes, ImageLimits limits);

}  // namespace engine
