// Web requests as game code uses them: `get` starts a request and returns at
// once; the answer arrives through the callback, which the frame loop runs on
// the main thread when it polls (frame step 10), never inside `get` and never
// on another thread. Every request gets exactly one answer: a failure is an
// answer with ok == false and the reason in `error`.
//
// The transfer itself is a WebClient (web_client.h): the desktop's HTTP
// client, or FakeWebClient (backend/headless/) in tests and headless runs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/web_client.h"

namespace engine {

// The safety limits of one request (see WebRequest).
struct WebLimits {
    double connectTimeoutSeconds = 3.0;
    double deadlineSeconds = 8.0;
    int maxRedirects = 3;
    std::size_t maxBodyBytes = 4 * 1024;
    std::size_t maxHeaderBytes = 32 * 1024;
    // Decode the body as a picture off the main thread (see WebRequest).
    bool decodeImage = false;
    int maxImageWidth = 2048, maxImageHeight = 2048;
    // A picture: the same deadlines, a larger body.
    static WebLimits image() {
        WebLimits l;
        l.maxBodyBytes = 2 * 1024 * 1024;
        return l;
    }
    // A picture that arrives decoded.
    static WebLimits decodedImage() {
        WebLimits l = image();
        l.decodeImage = true;
        return l;
    }
};

class Web {
  public:
    using Done = std::function<void(const WebResponse&)>;

    Web();
    ~Web();
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    // Replaces the transfer layer. Requests still running on the old client
    // are answered at the next poll with "request cancelled".
    void setClient(std::unique_ptr<WebClient> client);
    WebClient& client() { return *client_; }

    WebRequestId get(std::string url, const WebLimits& limits, Done done);
    // The callback of `id` will not run (its owner went away).
    void cancel(WebRequestId id);
    // Runs the callbacks of every finished request, in the order the requests
    // were started. Requests started by a callback are polled from the next call.
    void poll();
    std::size_t inFlight() const { return pending_.size(); }

  private:
    struct Pending {
        WebRequestId id;
        Done done;
    };
    std::unique_ptr<WebClient> client_;
    std::vector<Pending> pending_;
    std::vector<Pending> orphaned_;  // from a replaced client
};
}  // namespace engine
