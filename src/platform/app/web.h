// Web requests as game code uses them: `get` starts a request and returns at
// once; the answer arrives through the callback, which the frame loop runs on
// the main thread when it polls (frame step 10), never inside `get` and never
// on another thread. Every request gets exactly one answer: a failure is an
// answer with ok == false and the reason in `error`.
//
// FakeWebClient serves tests and headless runs: scripted answers per URL, an
// optional delay in polls, and a record of what was asked. Unscripted URLs get
// status 0, "network off". A request that asks for its picture decoded gets
// whatever the script says (a scripted `picture` or `imageError`), else what
// the installed picture decoder makes of the body (the desktop decoder lives
// with the desktop transport, so the fake does not decode by itself), else an
// `imageError`.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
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

class FakeWebClient final : public WebClient {
  public:
    struct Script {
        WebResponse response;
        int delayPolls = 0;  // polls that report "still running" first
    };
    // Every later request for `url` gets this answer.
    void respond(const std::string& url, WebResponse response, int delayPolls = 0);
    // Shorthand: status 200 with `body`.
    void respondOk(const std::string& url, std::string body, int delayPolls = 0);
    // Requests that never finish (a server that hangs).
    void hang(const std::string& url);
    // Fills `picture` or `imageError` of a successful answer to a request
    // with decodeImage; runs when the request starts.
    using PictureDecoder = std::function<void(const WebRequest&, WebResponse&)>;
    void setPictureDecoder(PictureDecoder decoder) { decoder_ = std::move(decoder); }

    const std::vector<WebRequest>& requests() const { return requests_; }

    WebRequestId start(const WebRequest& request) override;
    std::optional<WebResponse> poll(WebRequestId id) override;
    bool busy() const override { return !running_.empty(); }

  private:
    struct Running {
        WebResponse response;
        int pollsLeft = 0;
        bool forever = false;
    };
    std::map<std::string, Script> scripts_;
    std::map<std::string, bool> hanging_;
    std::map<WebRequestId, Running> running_;
    std::vector<WebRequest> requests_;
    PictureDecoder decoder_;
    WebRequestId nextId_ = 1;
};

}  // namespace engine
