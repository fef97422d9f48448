// Real transfers against a loopback server that the tests start, playing a
// well-behaved server and a hostile one. These are the only tests that wait
// on the clock: each wait has an overall bound.
#include "platform/backend/http/http_web_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "loopback_server.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpWebClient;
using engine::WebRequest;
using engine::WebResponse;
using engine::testing::httpAnswer;
using engine::testing::LoopbackConnection;
using engine::testing::LoopbackRequest;
using engine::testing::LoopbackServer;
using engine::testing::redirectAnswer;

// Bounds each wait, so that a client that never answers fails a test instead of hanging it. It is
// far longer than the 0.5 s deadlines under test.
constexpr auto kOverallBound = 10s;

// Wraps a piece as one HTTP chunk: its size in hexadecimal, then the data, each followed by a line
// end. A piece of 1000 bytes starts with 3e8. The callers write the chunk of size 0 that ends a
// body themselves.
std::string chunked(const std::string& piece) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    return size + piece + "\r\n";
}

const std::string kChunkedStart =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";

// Sends up to `total` bytes of header lines of `line` bytes each after a
// status line, as long as the client reads them.
void endlessHeaders(LoopbackConnection& c, std::size_t line, std::size_t total) {
    if (!c.send("HTTP/1.1 200 OK\r\n")) {
        return;
    }
    std::string block;
    // With lines of 1000 bytes a block holds 65 of them, just over 64 KiB. The same block is sent
    // repeatedly, so the header names repeat.
    for (std::size_t n = 0; block.size() < 64 * 1024; ++n) {
        block += "X-Pad-" + std::to_string(n) + ": " + std::string(line, 'h') + "\r\n";
    }
    // The condition does the sending: send returns false once the client has gone or the server
    // stops, which ends the loop before total is reached.
    for (std::size_t sent = 0; sent < total && c.send(block); sent += block.size()) {
    }
}

// Status line, then one header line that never ends.
void endlessHeaderLine(LoopbackConnection& c, std::size_t total) {
    if (!c.send("HTTP/1.1 200 OK\r\nX-Long: ")) {
        return;
    }
    const std::string piece(64 * 1024, 'z');
    for (std::size_t sent = 0; sent < total && c.send(piece); sent += piece.size()) {
    }
}

// Maps each path to one kind of answer, well-behaved or not. answer() runs on the connection's own
// thread and several can run at once, which works because it keeps no state between requests. The
// handler holds this object's address, so the object must stay where it was built.
class HostileServer {
  public:
    HostileServer()
        : server_([this](const LoopbackRequest& r, LoopbackConnection& c) { answer(r, c); }) {}
    std::string url(const std::string& path) const { return server_.url(path); }
    int port() const { return server_.port(); }
    std::size_t bytesSent() const { return server_.bytesSent(); }

  private:
    void answer(const LoopbackRequest& r, LoopbackConnection& c) {
        const std::string& p = r.path;
        if (p == "/ok") {
            c.send(httpAnswer(200, "true\n"));
        } else if (p == "/binary") {
            // The length is given because the body starts with a zero byte, at which a plain C
            // string would end.
            c.send(httpAnswer(200, std::string("\0\x01\xff\r\n", 5)));
        } else if (p.starts_with("/status/")) {
            // The number starts after the 8 characters of "/status/"; std::stoi throws if there is
            // none.
            c.send(httpAnswer(std::stoi(p.substr(8)), "error page"));
        } else if (p == "/big") {
            c.send(httpAnswer(200, std::string(5000, 'x')));
        } else if (p == "/exact-cap") {
            c.send(httpAnswer(200, std::string(4096, 'x')));
        } else if (p == "/big-chunked") {
            // No Content-Length, so only counting the received bytes can stop it.
            std::string all = kChunkedStart;
            // 6 x 1000 bytes is above the default cap of 4096, which the fifth chunk crosses.
            for (int i = 0; i < 6; ++i) {
                all += chunked(std::string(1000, 'y'));
            }
            c.send(all + "0\r\n\r\n");
        } else if (p == "/drip") {
            if (!c.send(kChunkedStart)) {
                return;
            }
            // One byte every 50 ms, 60 times, takes at least 3 s, well past the 0.5 s deadline,
            // while the body stays far below the size cap.
            for (int i = 0; i < 60 && c.send(chunked("d")) && c.pause(50ms); ++i) {
            }
            c.send("0\r\n\r\n");
        } else if (p == "/trickle") {
            // Every read succeeds, so only a whole-transfer deadline ends it.
            if (!c.send("HTTP/1.1 200 OK\r\nX-Slow: ")) {
                return;
            }
            // 400 x 20 ms is at least 8 s of a header line that does not end.
            for (int i = 0; i < 400 && c.send("z") && c.pause(20ms); ++i) {
            }
        } else if (p == "/loop-a") {
            c.send(redirectAnswer(302, "/loop-b"));
        } else if (p == "/loop-b") {
            c.send(redirectAnswer(302, "/loop-a"));
        } else if (p.starts_with("/hop/")) {
            // Alternately absolute and relative targets.
            const int n = std::stoi(p.substr(5));
            // /hop/n takes n redirects to arrive: 3 sends the relative target 2, 2 sends an
            // absolute one to /hop/1, and 1 sends the relative target 0.
            if (n == 0) {
                c.send(httpAnswer(200, "arrived"));
            } else if (n % 2 == 0) {
                c.send(redirectAnswer(301, server_.url("/hop/" + std::to_string(n - 1))));
            } else {
                c.send(redirectAnswer(307, std::to_string(n - 1)));
            }
        } else if (p == "/elsewhere") {
            // The same machine and port under another name: the client has to compare host names,
            // not where they lead.
            c.send(redirectAnswer(302, "http://localhost:" + std::to_string(port()) + "/ok"));
        } else if (p == "/credentials") {
            c.send(
                redirectAnswer(302, "http://user:pw@127.0.0.1:" + std::to_string(port()) + "/ok"));
        } else if (p == "/to-file") {
            c.send(redirectAnswer(302, "file:///etc/passwd"));
        } else if (p == "/gzip") {
            c.send(httpAnswer(200, "\x1f\x8b packed", "Content-Encoding: gzip\r\n"));
        } else if (p == "/many-headers") {
            endlessHeaders(c, 1000, std::size_t{100} << 20);
        } else if (p == "/long-header") {
            endlessHeaderLine(c, std::size_t{100} << 20);
        } else {
            c.send(httpAnswer(404, "no such path"));
        }
    }

    LoopbackServer server_;
};

// Polls every 2 ms until the answer comes or the overall bound passes; an empty result means that
// no answer came in time.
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

// One row holds a request and the answer it must get. The error is searched for inside the
// message, so it needs only the telling part; limits is the request that the url is then put into.
struct Case {
    std::string name;
    std::string url;
    bool ok;
    int status;
    std::string body;   // checked when ok
    std::string error;  // substring, checked when not ok
    WebRequest limits{};
};

void expectAnswers(HttpWebClient& client, const std::vector<Case>& cases) {
    std::vector<engine::WebRequestId> ids;
    // The requests are all started before the first wait, so the transfers overlap in one client
    // and an answer given to the wrong id would show. ids and cases share their index.
    for (const auto& c : cases) {
        WebRequest request = c.limits;
        request.url = c.url;
        ids.push_back(client.start(request));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto response = waitFor(client, ids[i]);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(response) << "no answer";
        EXPECT_EQ(response->ok, c.ok) << response->error;
        EXPECT_EQ(response->status, c.status);
        if (c.ok) {
            EXPECT_EQ(response->body, c.body);
            EXPECT_EQ(response->error, "");
        } else {
            EXPECT_NE(response->error.find(c.error), std::string::npos) << response->error;
        }
        EXPECT_FALSE(client.poll(ids[i])) << "answered twice";
    }
    EXPECT_FALSE(client.busy());
}

TEST(HttpWebClient, HostileAnswersFailAndGoodOnesArriveUnchanged) {
    HostileServer server;
    WebRequest shortDeadline;
    shortDeadline.deadlineSeconds = 0.5;
    // The wide body cap leaves the deadline as the limit that the drip-fed answer runs into.
    shortDeadline.maxBodyBytes = 1 << 20;
    WebRequest oneRedirect;
    oneRedirect.maxRedirects = 1;
    // The status is that of the last answer received, even where the transfer is then given up,
    // and 0 where no HTTP answer came. /hop/4 fails on its fourth redirect, the 307 from /hop/1,
    // so the default limit is 3 redirects.
    const std::vector<Case> cases = {
        {"plain success", server.url("/ok"), true, 200, "true\n", ""},
        {"binary body", server.url("/binary"), true, 200, std::string("\0\x01\xff\r\n", 5), ""},
        {"body exactly at the cap", server.url("/exact-cap"), true, 200, std::string(4096, 'x'),
         ""},
        {"compressed body is not inflated", server.url("/gzip"), true, 200, "\x1f\x8b packed", ""},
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
        {"redirect to another host", server.url("/elsewhere"), false, 302, "",
         "another host refused (localhost)"},
        {"redirect with credentials", server.url("/credentials"), false, 302, "", "credentials"},
        {"redirect to a file", server.url("/to-file"), false, 302, "", "bad redirect"},
        {"nothing listening", "http://127.0.0.1:1/", false, 0, "", "127.0.0.1:1"},
        {"tls to a plain server", "https://127.0.0.1:" + std::to_string(server.port()) + "/ok",
         false, 0, "", "TLS"},
        {"other scheme", "ftp://127.0.0.1/x", false, 0, "", "unsupported URL scheme"},
    };
    HttpWebClient client;
    expectAnswers(client, cases);
}

// 100 MB of headers, as many lines or as one, are cut off after the cap: the
// client stops reading long before the server could send them all.
TEST(HttpWebClient, HugeHeadersAreCutOffWithoutBeingRead) {
    WebRequest small;
    small.maxHeaderBytes = 4096;
    for (const char* path : {"/many-headers", "/long-header"}) {
        SCOPED_TRACE(path);
        HostileServer server;
        HttpWebClient client;
        Case c{path, server.url(path), false, 200, "", "header", small};
        expectAnswers(client, {c});
        // Bytes count as sent once the socket has taken them, so buffered data that the client
        // never reads is included. 16 MiB leaves room for that and is still far below the 100 MiB
        // on offer.
        EXPECT_LT(server.bytesSent(), std::size_t{16} << 20);
    }
}

TEST(HttpWebClient, DeadlineEndsATransferStuckInTrickledHeaders) {
    HostileServer server;
    HttpWebClient client;
    WebRequest slow;
    slow.url = server.url("/trickle");
    slow.deadlineSeconds = 0.5;
    // A second request on the same client shows that a timed-out transfer does not block the ones
    // after it.
    WebRequest next;
    next.url = server.url("/ok");
    const auto slowId = client.start(slow);
    EXPECT_TRUE(client.busy());

    const auto slowAnswer = waitFor(client, slowId);
    ASSERT_TRUE(slowAnswer);
    EXPECT_FALSE(slowAnswer->ok);
    EXPECT_NE(slowAnswer->error.find("deadline of 0.5 s"), std::string::npos) << slowAnswer->error;
    const auto nextAnswer = waitFor(client, client.start(next));
    ASSERT_TRUE(nextAnswer);
    EXPECT_TRUE(nextAnswer->ok) << nextAnswer->error;
}

// The certificate of the TLS server is its own: refused unless the client is
// told to trust it; once trusted, a redirect down to plain http is refused.
TEST(HttpWebClient, CertificatesAreVerifiedAndHttpsNeverRedirectsToHttp) {
    HostileServer plain;
    // Declared before the TLS server, whose handler refers to it from its threads, so it outlives
    // them.
    const std::string down = plain.url("/ok");
    LoopbackServer tls(
        [&](const LoopbackRequest& r, LoopbackConnection& c) {
            if (r.path == "/down") {
                c.send(redirectAnswer(302, down));
            } else if (r.path == "/up") {
                c.send(redirectAnswer(302, "/ok"));
            } else {
                c.send(httpAnswer(200, "secret"));
            }
        },
        {.tls = true});

    HttpWebClient untrusting;
    expectAnswers(untrusting, {{"unknown certificate", tls.url("/ok"), false, 0, "", "TLS"}});

    HttpWebClient trusting({.caFile = tls.certificateFile()});
    expectAnswers(trusting, {
                                {"trusted certificate", tls.url("/ok"), true, 200, "secret", ""},
                                {"https to https", tls.url("/up"), true, 200, "secret", ""},
                                {"https to http", tls.url("/down"), false, 302, "",
                                 "from https to http refused"},
                            });
    // A request that reached the plain server would have been answered, so zero bytes shows that
    // the redirect was refused before it was followed.
    EXPECT_TRUE(plain.bytesSent() == 0) << "the plain server was asked";
}

TEST(HttpWebClient, RefusesAbsurdLimitsWithoutSending) {
    HttpWebClient client;
    WebRequest request;
    request.url = "http://127.0.0.1:1/";
    // NaN compares false with every number, so a check for values that are too small or too large
    // does not catch it by itself.
    for (double deadline : {0.0, -1.0, 1e300, std::nan("")}) {
        request.deadlineSeconds = deadline;
        const auto response = waitFor(client, client.start(request));
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->ok);
        EXPECT_NE(response->error.find("deadlineSeconds"), std::string::npos) << response->error;
    }
    // The loop left a NaN here; a valid deadline makes the header cap the one thing left to
    // refuse.
    request.deadlineSeconds = 1;
    request.maxHeaderBytes = 0;
    const auto response = waitFor(client, client.start(request));
    ASSERT_TRUE(response);
    EXPECT_NE(response->error.find("maxHeaderBytes"), std::string::npos) << response->error;
}

TEST(HttpWebClient, UnknownIdIsNeverAnswered) {
    HttpWebClient client;
    EXPECT_FALSE(client.poll(12345));
    EXPECT_FALSE(client.busy());
}

TEST(HttpWebClient, DestroyingWithTransfersInFlightReturns) {
    HostileServer server;
    auto client = std::make_unique<HttpWebClient>();
    WebRequest drip;
    drip.url = server.url("/drip");
    drip.maxBodyBytes = 1 << 20;
    // Each transfer would take at least 3 s to finish by itself, and neither is polled.
    client->start(drip);
    client->start(drip);
    EXPECT_TRUE(client->busy());
    client.reset();  // must drop them, not wait out the 8 s deadline
}

}  // namespace
