// Asks the house-ad server for its picture, link and status when the scene
// starts, and leaves what arrives in GameManager.
//
// The three requests run side by side on the web client (off the main
// thread on the desktop); their answers are applied on the main thread when
// the frame loop polls. Each request has a connect timeout, a deadline and a
// body cap. The picture is decoded by the web client where the transfer runs,
// so the frame it arrives in only takes the pixels. Anything that fails or is refused (an error
// status, a picture that does not decode or is too large) leaves the previous answer in place and
// writes a log line. The link and the status are kept exactly as sent; the dialog checks the link
// before it shows it or opens it.
#pragma once

#include <memory>
#include <string>

#include "platform/app/web.h"
#include "platform/scene/component.h"
#include "services/texture.h"

namespace lantern {

class LoadImage : public engine::Component {
  public:
    static constexpr const char* kPicturePath = "/zobra-ads/api/getAdImg?id=1";
    static constexpr const char* kLinkPath = "/zobra-ads/api/getAdPs?id=1";
    static constexpr const char* kStatusPath = "/zobra-ads/api/getAdStatus?id=1";
    static constexpr std::size_t kPictureCap = 2 * 1024 * 1024;
    static constexpr std::size_t kTextCap = 4 * 1024;
    // Read from the picture's header and refused above this before any pixel
    // is decoded.
    static constexpr int kLargestPictureSide = 2048;
    static constexpr float kLongestWaitSeconds = 10;

    // Scheme, host and port of the house-ad server ("http://ads.example:8080").
    std::string serverBaseUrl;
    // Kept within (0, 10] seconds; anything else means the default.
    float connectTimeoutSeconds = 3;
    float deadlineSeconds = 5;

    std::string WebUrl;                  // the picture's address
    std::shared_ptr<const Texture> tex;  // receives the picture
    engine::WebRequestId Link = 0;       // the picture's request while it runs

    void start() override;
    void onDestroy() override;

    // `base` without trailing slashes, then `path`; empty when `base` is not
    // an http or https address.
    static std::string addressOf(const std::string& base, const char* path);

  private:
    engine::WebLimits limits(std::size_t cap) const;
    void requestPicture(const std::string& base);
    void requestLink(const std::string& base);
    void requestStatus(const std::string& base);

    engine::WebRequestId linkRequest_ = 0;
    engine::WebRequestId statusRequest_ = 0;
};

}  // namespace lantern
