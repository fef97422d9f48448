// An HTTP server on 127.0.0.1 for tests and benchmarks, started by the test
// itself. Each connection's request head is read and handed to the handler on
// a thread of its own; the handler writes whatever bytes it likes, so a test
// can play a well-behaved server or a hostile one (endless headers, a body
// that never ends, a picture that lies about its size). With `tls` it speaks
// TLS with a certificate made at start for 127.0.0.1, which no system trusts.
//
// Every wait on the server's side is bounded and ends when the server stops,
// so the destructor returns promptly whatever a handler was doing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::testing {

struct LoopbackRequest {
    std::string method;
    std::string target;  // as in the request line, query included
    std::string path;    // target without the query
};

class LoopbackConnection {
  public:
    virtual ~LoopbackConnection() = default;
    // Sends all of `bytes`; false once the client has gone or the server
    // is stopping.
    virtual bool send(std::string_view bytes) = 0;
    // Waits about `ms` unless the server stops first (then false).
    bool pause(std::chrono::milliseconds ms);
    bool stopping() const { return stopping_->load(); }
    std::size_t bytesSent() const { return sent_; }

  protected:
    explicit LoopbackConnection(const std::atomic<bool>* stopping) : stopping_(stopping) {}
    const std::atomic<bool>* stopping_;
    std::size_t sent_ = 0;
};

class LoopbackServer {
  public:
    using Handler = std::function<void(const LoopbackRequest&, LoopbackConnection&)>;
    struct Options {
        bool tls = false;
    };

    explicit LoopbackServer(Handler handler);
    LoopbackServer(Handler handler, Options options);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (https with tls).
    std::string base() const;
    std::string url(std::string_view pathAndQuery) const {
        return base() + std::string(pathAndQuery);
    }
    // The PEM file of the TLS certificate, for a client told to trust it.
    const std::string& certificateFile() const { return certificateFile_; }
    // Request lines seen so far ("GET /path?q=1").
    std::vector<std::string> requests() const;
    // What the handlers have sent in all.
    std::size_t bytesSent() const { return bytesSent_.load(); }

  private:
    struct Tls;
    void acceptLoop();
    void serve(int socket);

    Handler handler_;
    std::unique_ptr<Tls> tls_;
    std::string certificateFile_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> bytesSent_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A whole answer: status line, Content-Length, Connection: close, then any
// `headers` (each line ending in \r\n), then the body.
std::string httpAnswer(int status, std::string_view body, std::string_view headers = {});
std::string redirectAnswer(int status, std::string_view location);
// Writes `answer` to every request (a server that always says the same).
LoopbackServer::Handler always(std::string answer);

}  // namespace engine::testing
