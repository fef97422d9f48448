// A scripted network for tests and headless runs: answers per URL, an
// optional delay in polls, and a record of what was asked. Unscripted URLs get
// status 0, "network off". A request that asks for its picture decoded gets
// whatever the script says (a scripted `picture` or `imageError`), else what
// the installed picture decoder makes of the body (the desktop decoder lives
// with the desktop transport, so the fake does not decode by itself), else an
// `imageError`.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/app/web_client.h"

namespace engine {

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
