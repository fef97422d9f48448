#include "platform/backend/http/image_decode.h"

#include <stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

DecodedImage refuse(std::string why) {
    DecodedImage image;
    image.error = std::move(why);
    return image;
}

std::string decoderReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}

}  // namespace

DecodedImage decodeImage(std::string_view bytes, ImageLimits limits) {
    if (bytes.empty()) {
        return refuse("no image data");
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return refuse("image data too large");
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        return refuse("not a readable image (" + decoderReason() + ")");
    }
    if (width <= 0 || height <= 0) {
        return refuse("image has no pixels");
    }
    if (width > limits.maxWidth || height > limits.maxHeight) {
        return refuse("image of " + std::to_string(width) + "x" + std::to_string(height) +
                      " exceeds the limit of " + std::to_string(limits.maxWidth) + "x" +
                      std::to_string(limits.maxHeight));
    }
    int decodedWidth = 0;
    int decodedHeight = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4),
        stbi_image_free);
    if (!pixels) {
        return refuse("image could not be decoded (" + decoderReason() + ")");
    }
    // The header was the only thing the limit checked; a file whose body
    // disagrees with it is not trusted.
    if (decodedWidth != width || decodedHeight != height) {
        return refuse("image size changed while decoding");
    }
    DecodedImage image;
    image.ok = true;
    image.width = width;
    image.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

bool validPictureLimits(const WebRequest& request, std::string* error) {
    const auto inRange = [](int side) { return side >= 1 && side <= WebRequest::kMostImageSide; };
    if (inRange(request.maxImageWidth) && inRange(request.maxImageHeight)) {
        return true;
    }
    if (error) {
        *error = "invalid picture limit: maxImageWidth and maxImageHeight must be in 1.." +
                 std::to_string(WebRequest::kMostImageSide);
    }
    return false;
}

void decodeResponsePicture(const WebRequest& request, WebResponse& response) {
    if (!request.decodeImage || !response.ok) {
        return;
    }
    response.picture = nullptr;
    response.imageError.clear();
    if (!validPictureLimits(request, &response.imageError)) {
        return;
    }
    DecodedImage image =
        decodeImage(response.body, ImageLimits{request.maxImageWidth, request.maxImageHeight});
    if (!image.ok) {
        response.imageError = std::move(image.error);
        return;
    }
    auto picture = std::make_shared<DecodedPicture>();
    picture->width = image.width;
    picture->height = image.height;
    picture->rgba = std::move(image.rgba);
    response.picture = std::move(picture);
}

}  // namespace engine
