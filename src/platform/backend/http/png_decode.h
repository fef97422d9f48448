// PNG pictures through libspng, with the header's size checked against the
// limits and the compressed pixels measured (inflated into a small scratch
// buffer, never kept) before anything the size of the picture is allocated.
#pragma once

#include <string_view>

#include "platform/backend/http/image_decode.h"

namespace engine {

bool looksLikePng(std::string_view bytes);
DecodedImage decodePng(std::string_view bytes, ImageLimits limits);

}  // namespace engine
