// Web requests as the game sees them: start a GET, poll it from the frame loop.
//
// A WebClient never blocks the caller. `start` hands the request to whatever
// does the transfer (a worker thread in the desktop build, a scripted table in
// tests) and `poll` reports the finished result exactly once. The engine's Web
// service calls `poll` once per frame on the main thread and runs completion
// callbacks there, so game code never sees another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct WebRequest {
    std::string url;
    // Safety limits: every request gives up rather than hang or swallow memory.
    double connectTimeoutSeconds = 3.0;
    double deadlineSeconds = 8.0;  // whole transfer, redirects included
    int maxRedirects = 3;
    std::size_t maxBodyBytes = 4 * 1024;
    // All header lines of one answer together; a server that sends more is
    // cut off as soon as it passes this, so its headers are never held whole.
    std::size_t maxHeaderBytes = 32 * 1024;
    // The body is a picture: decode it where the transfer runs (a worker
    // thread on the desktop), so the frame that receives it does not pay for
    // it. The size in the file's header is checked against the limits before
    // any pixel is decoded; a client refuses limits outside 1..kMostImageSide.
    bool decodeImage = false;
    int maxImageWidth = 2048, maxImageHeight = 2048;
    static constexpr int kMostImageSide = 4096;
};

// RGBA8 pixels of a decoded picture.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

struct WebResponse {
    bool ok = false;    // transfer finished with a 2xx status inside the limits
    int status = 0;     // HTTP status, 0 when no answer arrived
    std::string body;   // bytes as received (may be binary)
    std::string error;  // why it failed, for the log; empty when ok
    // Only for a request with decodeImage whose transfer succeeded: the
    // picture, or (picture null) why it was refused. `ok` speaks of the
    // transfer alone.
    std::shared_ptr<const DecodedPicture> picture;
    std::string imageError;
};

using WebRequestId = std::uint64_t;

class WebClient {
  public:
    virtual ~WebClient() = default;
    virtual WebRequestId start(const WebRequest& request) = 0;
    // The result once the request has finished, then never again for that id.
    virtual std::optional<WebResponse> poll(WebRequestId id) = 0;
    // True while any request is still running (used to drain at shutdown).
    virtual bool busy() const = 0;
};

// Answers every request, at its first poll, with status 0 and "network off":
// what the Web service has until a client is plugged in.
class OfflineWebClient final : public WebClient {
  public:
    WebRequestId start(const WebRequest& request) override;
    std::optional<WebResponse> poll(WebRequestId id) override;
    bool busy() const override { return !started_.empty(); }

  private:
    std::vector<WebRequestId> started_;
    WebRequestId nextId_ = 1;
};

}  // namespace engine
