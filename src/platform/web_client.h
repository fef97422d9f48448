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
#include <optional>
#include <string>

namespace engine {

struct WebRequest {
    std::string url;
    // Safety limits: every request gives up rather than hang or swallow memory.
    double connectTimeoutSeconds = 3.0;
    double deadlineSeconds = 8.0;  // whole transfer, redirects included
    int maxRedirects = 3;
    std::size_t maxBodyBytes = 4 * 1024;
};

struct WebResponse {
    bool ok = false;    // transfer finished with a 2xx status inside the limits
    int status = 0;     // HTTP status, 0 when no answer arrived
    std::string body;   // bytes as received (may be binary)
    std::string error;  // why it failed, for the log; empty when ok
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

}  // namespace engine
