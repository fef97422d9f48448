// Desktop WebClient: plain GETs over http and https, on libcurl.
//
// start() and poll() only touch a queue under a mutex, so the frame loop never
// waits on the network. One transfer thread runs every request side by side
// on a curl multi handle and answers each by its deadline (measured from
// start()); a picture that arrived in time is then decoded on a second
// thread, so a large picture neither holds up the other transfers nor the
// frame it arrives in. The limits of each request are in curl_transfer.h.
#pragma once

#include <memory>
#include <string>

#include "platform/app/web_client.h"

namespace engine {

class HttpWebClient final : public WebClient {
  public:
    struct Options {
        // PEM file of the certificates to trust instead of the system's.
        std::string caFile;
    };

    HttpWebClient();
    explicit HttpWebClient(Options options);
    // Drops what is still running and joins both threads; returns at once
    // unless a picture is being decoded (bounded by the picture limits).
    ~HttpWebClient() override;

    HttpWebClient(const HttpWebClient&) = delete;
    HttpWebClient& operator=(const HttpWebClient&) = delete;

    WebRequestId start(const WebRequest& request) override;
    std::optional<WebResponse> poll(WebRequestId id) override;
    bool busy() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
