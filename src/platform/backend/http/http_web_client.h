// Desktop WebClient: plain GETs over http and https on a few worker threads.
//
// start() and poll() only touch a queue under a mutex, so the frame loop never
// waits on the network. A watchdog thread answers every request by its
// deadline (measured from start()) even when the socket layer is still stuck,
// for example in a name lookup; the late result is then dropped.
#pragma once

#include <memory>

#include "platform/app/web_client.h"

namespace engine {

class HttpWebClient final : public WebClient {
  public:
    struct Options {
        int workers = 3;  // the house ad asks for three things at once
    };

    HttpWebClient();
    explicit HttpWebClient(Options options);
    // Cancels what is still running and joins every thread; may take up to a
    // connect timeout if a worker is inside connect().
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
