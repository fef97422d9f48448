// Real transfers against a loopback server. These are the only tests that
// wait on the clock: each wait has an overall bound.
#include "platform/backend/http/http_web_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::HttpWebClient;
using engine::WebRequest;
using engine::WebResponse;

constexpr auto kOverallBound = 10s;

class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("true\n", "text/plain");
        });
        server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\0\x01\xff\r\n", 5), "application/octet-stream");
        });
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("error page", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        server_.Get("/exact-cap", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // No Content-Length, so only counting the received bytes can stop it.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 const std::string piece(1000, 'y');
                                                 for (int i = 0; i < 6; ++i) {
                                                     if (!sink.write(piece.data(), piece.size())) {
                                                         return false;
                                                     }
                                                 }
                                                 sink.done();
                                                 return true;
                                             });
        });
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [this](std::size_t, httplib::DataSink& sink) {
                                                 for (int i = 0; i < 60 && !stopping_; ++i) {
                                                     if (!sink.write("d", 1)) {
                                                         return false;
                                                     }
                                                     std::this_thread::sleep_for(50ms);
                                                 }
                                                 sink.done();
                                                 return true;
                                             });
        });
        server_.Get("/loop-a", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop-b");
        });
        server_.Get("/loop-b", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/loop-a");
        });
        // /hop/N redirects N times, alternating absolute and relative targets.
        server_.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) {
                res.set_content("arrived", "text/plain");
            } else if (n % 2 == 0) {
                res.set_redirect(url("/hop/" + std::to_string(n - 1)), 301);
            } else {
                res.set_redirect(std::to_string(n - 1), 307);
            }
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored until the accept loop runs, so wait for it.
        const auto until = std::chrono::steady_clock::now() + kOverallBound;
        while (!server_.is_running() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~LoopbackServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

  private:
    httplib::Server server_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

// Accepts one connection and sends a status line followed by a header that
// never ends, one byte at a time: every read succeeds, so only a whole-transfer
// deadline ends it.
class TricklingServer {
  public:
    TricklingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ADD_FAILURE() << "could not open the trickling server";
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~TricklingServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }

  private:
    void run() {
        pollfd pfd{listener_, POLLIN, 0};
        while (!stopping_ && ::poll(&pfd, 1, 20) <= 0) {
        }
        if (stopping_) {
            return;
        }
        const int conn = ::accept(listener_, nullptr, nullptr);
        const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
        ::send(conn, start.data(), start.size(), MSG_NOSIGNAL);
        for (int i = 0; i < 400 && !stopping_; ++i) {
            if (::send(conn, "z", 1, MSG_NOSIGNAL) != 1) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        ::close(conn);
    }
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

std::optional<WebResponse> waitFor(HttpWebClient& client, engine::WebRequestId id) {
    const auto until = std::chrono::steady_clock::now() + kOverallBound;
    while (std::chrono::steady_clock::now() < until) {
        if (auto r = client.poll(id)) {
            return r;
        }
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

TEST(HttpWebClient, HostileAnswersFailAndGoodOnesArriveUnchanged) {
    LoopbackServer server;
    struct Case {
        std::string name;
        std::string url;
        bool ok;
        int status;
        std::string body;   // checked when ok
        std::string error;  // substring, checked when not ok
        WebRequest limits{};
    };
    WebRequest shortDeadline;
    shortDeadline.deadlineSeconds = 0.5;
    shortDeadline.maxBodyBytes = 1 << 20;
    WebRequest oneRedirect;
    oneRedirect.maxRedirects = 1;
    const std::vector<Case> cases = {
        {"plain success", server.url("/ok"), true, 200, "true\n", ""},
        {"binary body", server.url("/binary"), true, 200, std::string("\0\x01\xff\r\n", 5), ""},
        {"body exactly at the cap", server.url("/exact-cap"), true, 200, std::string(4096, 'x'),
         ""},
        {"not found", server.url("/status/404"), false, 404, "", "HTTP status 404"},
        {"server error", server.url("/status/500"), false, 500, "", "HTTP status 500"},
        {"not modified is no success", server.url("/status/304"), false, 304, "", "304"},
        {"declared body over the cap", server.url("/big"), false, 200, "", "larger than 4096"},
        {"chunked body over the cap", server.url("/big-chunked"), false, 200, "",
         "larger than 4096"},
        {"drip-fed past the deadline", server.url("/drip"), false, 200, "", "deadline of 0.5 s",
         shortDeadline},
        {"redirect loop", server.url("/loop-a"), false, 302, "", "redirect loop"},
        {"redirects within the limit", server.url("/hop/3"), true, 200, "arrived", ""},
        {"one redirect too many", server.url("/hop/4"), false, 307, "", "too many redirects"},
        {"limit of one redirect", server.url("/hop/2"), false, 307, "", "more than 1", oneRedirect},
        {"nothing listening", "http://127.0.0.1:1/", false, 0, "", "127.0.0.1:1"},
        {"tls to a plain server", "https://127.0.0.1:" + std::to_string(server.port()) + "/ok",
         false, 0, "", "TLS"},
        {"other scheme", "ftp://127.0.0.1/x", false, 0, "", "unsupported URL scheme"},
    };

    HttpWebClient client({.workers = 4});
    std::vector<engine::WebRequestId> ids;
    for (const auto& c : cases) {
        WebRequest request = c.limits;
        request.url = c.url;
        ids.push_back(client.start(request));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto response = waitFor(client, ids[i]);
        ASSERT_TRUE(response) << c.name << ": no answer";
        EXPECT_EQ(response->ok, c.ok) << c.name << ": " << response->error;
        EXPECT_EQ(response->status, c.status) << c.name;
        if (c.ok) {
            EXPECT_EQ(response->body, c.body) << c.name;
            EXPECT_EQ(response->error, "") << c.name;
        } else {
            EXPECT_NE(response->error.find(c.error), std::string::npos)
                << c.name << ": " << response->error;
        }
        EXPECT_FALSE(client.poll(ids[i])) << c.name << ": answered twice";
    }
    EXPECT_FALSE(client.busy());
}

TEST(HttpWebClient, DeadlineFreesAWorkerStuckInTrickledHeaders) {
    LoopbackServer server;
    TricklingServer trickle;
    HttpWebClient client({.workers = 1});
    WebRequest slow;
    slow.url = trickle.url();
    slow.deadlineSeconds = 0.5;
    WebRequest next;
    next.url = server.url("/ok");
    const auto slowId = client.start(slow);
    const auto nextId = client.start(next);
    EXPECT_TRUE(client.busy());

    const auto slowAnswer = waitFor(client, slowId);
    ASSERT_TRUE(slowAnswer);
    EXPECT_FALSE(slowAnswer->ok);
    EXPECT_NE(slowAnswer->error.find("deadline"), std::string::npos) << slowAnswer->error;
    // The only worker has to be released from the trickle for this to arrive.
    const auto nextAnswer = waitFor(client, nextId);
    ASSERT_TRUE(nextAnswer);
    EXPECT_TRUE(nextAnswer->ok) << nextAnswer->error;
    EXPECT_EQ(nextAnswer->body, "true\n");
}

TEST(HttpWebClient, RefusesAbsurdLimitsWithoutSending) {
    HttpWebClient client;
    WebRequest request;
    request.url = "http://127.0.0.1:1/";
    for (double deadline : {0.0, -1.0, 1e300, std::nan("")}) {
        request.deadlineSeconds = deadline;
        const auto response = waitFor(client, client.start(request));
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->ok);
        EXPECT_NE(response->error.find("deadlineSeconds"), std::string::npos) << response->error;
    }
}

TEST(HttpWebClient, UnknownIdIsNeverAnswered) {
    HttpWebClient client;
    EXPECT_FALSE(client.poll(12345));
    EXPECT_FALSE(client.busy());
}

TEST(HttpWebClient, DestroyingWithTransfersInFlightReturns) {
    LoopbackServer server;
    auto client = std::make_unique<HttpWebClient>();
    WebRequest drip;
    drip.url = server.url("/drip");
    drip.maxBodyBytes = 1 << 20;
    client->start(drip);
    client->start(drip);
    EXPECT_TRUE(client->busy());
    client.reset();  // must cancel and join, not wait out the 8 s deadline
}

}  // namespace
