/*
 * Picks a decoder by the leading bytes of the data and passes the limits on to it; a refusal comes
 * back as an image with ok false and a reason. decodeResponsePicture runs this on a successful
 * response: it checks the request's limits, decodes the body, then moves the pixels into a shared
 * picture. Both decoders call sizeRefusal once they know the header's size.
 */
#include "platform/backend/http/image_decode.h"

#include <memory>

#include "platform/backend/http/jpeg_decode.h"
#include "platform/backend/http/png_decode.h"

namespace engine {

DecodedImage refusedImage(std::string why) {
    DecodedImage image;
    image.error = std::move(why);
    return image;
}

std::string sizeRefusal(long long width, long long height, ImageLimits limits) {
    if (width <= 0 || height <= 0) {
        return "image has no pixels";
    }
    // A side equal to its limit still passes: under the default 2048 a 2048x2048 picture is taken
    // and one of 2049x1 is refused.
    if (width > limits.maxWidth || height > limits.maxHeight) {
        return "image of " + std::to_string(width) + "x" + std::to_string(height) +
               " exceeds the limit of " + std::to_string(limits.maxWidth) + "x" +
               std::to_string(limits.maxHeight);
    }
    return {};
}

DecodedImage decodeImage(std::string_view bytes, ImageLimits limits) {
    if (bytes.empty()) {
        return refusedImage("no image data");
    }
    if (looksLikePng(bytes)) {
        return decodePng(bytes, limits);
    }
    if (looksLikeJpeg(bytes)) {
        return decodeJpeg(bytes, limits);
    }
    return refusedImage("not a readable image (neither PNG nor JPEG)");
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
    // Cleared before the first check, so a refusal below leaves no older picture beside its
    // reason.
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
    // Swapping with an empty temporary gives the memory back, where clear() may keep the capacity;
    // a refused body stays as it was.
    std::string().swap(response.body);
}

}  // namespace engine
