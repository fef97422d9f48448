// Requests that ask for their picture decoded, against a loopback server:
// the answer arrives with the pixels, or with why there are none.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb_image_write.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/app/web.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/image_decode.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpWebClient;
using engine::WebRequest;
using engine::WebResponse;

// Red, green / blue, white; the second row half transparent.
const std::vector<unsigned char> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 128,
                                            255, 255, 255, 128, 9, 9,   9, 255, 7, 7, 7,   7};

std::string png() {
    std::string out;
    stbi_write_png_to_func(
        [](void* c, void* d, int n) { static_cast<std::string*>(c)->append((const char*)d, n); },
        &out, 2, 3, 4, kPixels.data(), 2 * 4);
    return out;
}

// A PNG signature and header claiming 30000 x 30000 grey pixels; no pixels.
std::string headerOfAHugePicture() {
    std::string h("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int copy = 0; copy < 2; ++copy)
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>((30000u >> shift) & 0xff);
    return h + std::string("\x08\0\0\0\0\0\0\0\0", 9);
}

class PictureServer {
  public:
    PictureServer() {
        const auto serve = [this](const char* path, std::string body, int status = 200) {
            server_.Get(path, [body, status](const httplib::Request&, httplib::Response& r) {
                r.status = status;
                r.set_content(body, "application/octet-stream");
            });
        };
        serve("/picture", png());
        serve("/text", "not a picture");
        serve("/huge", headerOfAHugePicture());
        serve("/missing", png(), 404);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!server_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
    ~PictureServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

std::optional<WebResponse> waitFor(HttpWebClient& client, engine::WebRequestId id) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        if (auto r = client.poll(id))
            return r;
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

TEST(PictureRequest, DecodedOnTheWorkerOrRefusedWithTheReason) {
    PictureServer server;
    struct Case {
        const char* name;
        const char* path;
        bool decode;
        int maxSide;
        bool ok;              // the transfer
        bool picture;         // pixels arrived
        const char* refusal;  // part of imageError; "" for none
    };
    const std::vector<Case> cases = {
        {"picture asked for", "/picture", true, 4096, true, true, ""},
        {"not asked for", "/picture", false, 4096, true, false, ""},
        {"bytes that are no picture", "/text", true, 4096, true, false, "not a readable image"},
        {"header over the limit", "/huge", true, 4096, true, false, "30000x30000"},
        {"picture over a small limit", "/picture", true, 2, true, false,
         "exceeds the limit of 2x2"},
        {"failed transfer", "/missing", true, 4096, false, false, ""},
    };
    HttpWebClient client;
    std::vector<engine::WebRequestId> ids;
    for (const Case& c : cases) {
        WebRequest request;
        request.url = server.url(c.path);
        request.maxBodyBytes = 1 << 20;
        request.decodeImage = c.decode;
        request.maxImageWidth = request.maxImageHeight = c.maxSide;
        ids.push_back(client.start(request));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto r = waitFor(client, ids[i]);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ok, c.ok) << r->error;
        ASSERT_EQ(r->picture != nullptr, c.picture) << r->imageError;
        if (c.picture) {
            EXPECT_EQ(r->picture->width, 2);
            EXPECT_EQ(r->picture->height, 3);
            EXPECT_EQ(r->picture->rgba, kPixels);
            EXPECT_EQ(r->imageError, "");
        } else {
            EXPECT_NE(r->imageError.find(c.refusal), std::string::npos) << r->imageError;
            EXPECT_EQ(r->imageError.empty(), *c.refusal == '\0') << r->imageError;
        }
    }
}

TEST(PictureRequest, AbsurdPictureLimitsAreRefusedBeforeSending) {
    HttpWebClient client;
    for (int side : {0, -1, WebRequest::kMostImageSide + 1}) {
        WebRequest request;
        request.url = "http://127.0.0.1:1/";
        request.decodeImage = true;
        request.maxImageHeight = side;
        const auto r = waitFor(client, client.start(request));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_NE(r->error.find("invalid picture limit"), std::string::npos) << r->error;
    }
}

TEST(PictureRequest, FakeClientDecodesWithTheDesktopDecoderWhenGivenIt) {
    engine::FakeWebClient fake;
    fake.respondOk("http://ads.test/picture", png());
    WebRequest request;
    request.url = "http://ads.test/picture";
    request.maxBodyBytes = 1 << 20;
    request.decodeImage = true;
    const auto before = fake.poll(fake.start(request));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->picture, nullptr);
    EXPECT_EQ(before->imageError, "no picture decoder installed");

    fake.setPictureDecoder(engine::decodeResponsePicture);
    const auto after = fake.poll(fake.start(request));
    ASSERT_TRUE(after);
    ASSERT_NE(after->picture, nullptr) << after->imageError;
    EXPECT_EQ(after->picture->rgba, kPixels);
}

}  // namespace
