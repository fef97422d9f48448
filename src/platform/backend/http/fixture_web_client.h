// Web answers read from a folder, for headless runs that play the network
// (lantern --web-fixtures DIR): the path of a request's URL names a file
// under DIR, and its bytes are the body of a 200 answer. The scheme, host,
// port and query play no part ("https://ads.example/api/img?id=1" reads
// DIR/api/img). No file there (or a path that could leave DIR, or anything
// but a plain file) fails the request as a network error does (status 0),
// and a body over the request's cap fails as the desktop client fails it.
// Pictures are decoded as the desktop client decodes them. Each answer comes
// at the first poll after its request, so runs stay frame-for-frame repeatable.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/app/web_client.h"

namespace engine {

class FixtureWebClient final : public WebClient {
  public:
    // Whatever a request allows, no fixture body is read past this.
    static constexpr std::size_t kMostBodyBytes = 64 * 1024 * 1024;

    explicit FixtureWebClient(std::filesystem::path folder);

    WebRequestId start(const WebRequest& request) override;
    std::optional<WebResponse> poll(WebRequestId id) override;
    bool busy() const override { return !finished_.empty(); }

    // The file that answers `url`, or why none can (the request's error).
    std::string fixtureFor(const std::string& url, std::filesystem::path* file) const;

  private:
    WebResponse answer(const WebRequest& request) const;

    std::filesystem::path folder_;
    std::map<WebRequestId, WebResponse> finished_;
    WebRequestId nextId_ = 1;
};

}  // namespace engine
