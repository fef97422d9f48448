// Requests that ask for their picture decoded, against a loopback server:
// the answer arrives with the pixels, or with why there are none.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "platform/app/web.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/image_decode.h"
#include "test_pictures.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpWebClient;
using engine::WebRequest;
using engine::WebResponse;
using engine::testing::httpAnswer;

// Red, green / blue, white; the second row half transparent.
const std::vector<std::uint8_t> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 128,
                                           255, 255, 255, 128, 9, 9,   9, 255, 7, 7, 7,   7};

// PNG is lossless and all four channels are kept, so a decoder's output can be compared with
// kPixels byte for byte.
std::string png() {
    return engine::testing::encodePng(2, 3, 4, kPixels);
}

// Polls every 2 ms for about ten seconds and returns the first answer that poll yields. An empty
// result means the time ran out, so callers assert on it before looking inside.
std::optional<WebResponse> waitFor(HttpWebClient& client, engine::WebRequestId id) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        if (auto r = client.poll(id))
            return r;
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

TEST(PictureRequest, DecodedOffTheMainThreadOrRefusedWithTheReason) {
    // Declared before the server, so the map outlives the handler threads that read it by
    // reference. They look entries up and change nothing, so no lock is needed.
    const std::map<std::string, std::string> answers = {
        {"/picture", httpAnswer(200, png())},
        {"/jpeg", httpAnswer(200, engine::testing::encodeJpeg(
                                      2, 3, 3, std::vector<std::uint8_t>(2 * 3 * 3, 50)))},
        {"/text", httpAnswer(200, "not a picture")},
        {"/huge", httpAnswer(200, engine::testing::pngHeaderClaiming(30000, 30000))},
        {"/bomb", httpAnswer(200, engine::testing::inflatingPng(64, 64, std::size_t{1} << 30))},
        {"/missing", httpAnswer(404, png())},
    };
    engine::testing::LoopbackServer server(
        [&](const engine::testing::LoopbackRequest& r, engine::testing::LoopbackConnection& c) {
            // at() throws for an unknown path, so a case with a new path needs an entry in the map
            // first.
            c.send(answers.at(r.path));
        });
    // `ok` and `picture` are separate because a refused picture does not fail its transfer:
    // "/text" expects ok, no pixels and a reason. "/missing" expects a failed transfer and an
    // empty imageError, although its body is a valid PNG.
    struct Case {
        const char* name;
        const char* path;
        bool decode;
        int maxSide;
        bool ok;              // the transfer
        bool picture;         // pixels arrived
        const char* refusal;  // part of imageError; "" for none
    };
    // The served picture is 2x3, so with maxSide 2 the width still fits and it is the height of 3
    // that breaks the limit.
    const std::vector<Case> cases = {
        {"picture asked for", "/picture", true, 2048, true, true, ""},
        {"JPEG picture", "/jpeg", true, 2048, true, true, ""},
        {"not asked for", "/picture", false, 2048, true, false, ""},
        {"bytes that are no picture", "/text", true, 2048, true, false, "not a readable image"},
        {"header over the limit", "/huge", true, 2048, true, false, "30000x30000"},
        {"pixels inflating to 1 GiB", "/bomb", true, 2048, true, false, "inflate beyond"},
        {"picture over a small limit", "/picture", true, 2, true, false,
         "exceeds the limit of 2x2"},
        {"failed transfer", "/missing", true, 2048, false, false, ""},
    };
    HttpWebClient client;
    std::vector<engine::WebRequestId> ids;
    // Requests are all started before the first wait, so transfers can overlap. The ids are kept
    // in the order of `cases`, which lets one index pair them up below.
    for (const Case& c : cases) {
        WebRequest request;
        request.url = server.url(c.path);
        // 2 MiB leaves room for "/bomb", whose gigabyte of zeros deflates to roughly 1 MiB. Its
        // body therefore arrives whole, and the refusal has to come from the decoding step and not
        // from the body limit.
        request.maxBodyBytes = 2 << 20;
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
        // A fatal check, because the branch below dereferences the picture.
        ASSERT_EQ(r->picture != nullptr, c.picture) << r->imageError;
        if (c.picture) {
            EXPECT_EQ(r->picture->width, 2);
            EXPECT_EQ(r->picture->height, 3);
            // JPEG is lossy, so for "/jpeg" the size alone is compared.
            if (std::string(c.path) == "/picture") {
                EXPECT_EQ(r->picture->rgba, kPixels);
            }
            EXPECT_EQ(r->imageError, "");
            EXPECT_TRUE(r->body.empty()) << "the picture is held twice";
        } else {
            // An empty refusal is found in any string, so this line proves nothing for such cases;
            // the next one does, by requiring imageError to be empty exactly when no refusal is
            // expected.
            EXPECT_NE(r->imageError.find(c.refusal), std::string::npos) << r->imageError;
            EXPECT_EQ(r->imageError.empty(), *c.refusal == '\0') << r->imageError;
        }
    }
}

TEST(PictureRequest, AbsurdPictureLimitsAreRefusedBeforeSending) {
    HttpWebClient client;
    // The values sit just outside the accepted range at both ends: zero, a negative, and one above
    // the largest side. Only the height is set, so one bad side has to be enough for a refusal.
    for (int side : {0, -1, WebRequest::kMostImageSide + 1}) {
        WebRequest request;
        request.url = "http://127.0.0.1:1/";
        request.decodeImage = true;
        request.maxImageHeight = side;
        // start still hands out an id for a refused request, and the refusal arrives through poll
        // like any other answer.
        const auto r = waitFor(client, client.start(request));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        // The text must name the limit; a failed connection to the port in the URL would also give
        // ok == false.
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
    // The fake has its answer ready as soon as start returns, so a single poll without waitFor is
    // enough.
    const auto before = fake.poll(fake.start(request));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->picture, nullptr);
    EXPECT_EQ(before->imageError, "no picture decoder installed");

    // The same request is started again, so the decoder is the one thing that differs between the
    // two answers.
    fake.setPictureDecoder(engine::decodeResponsePicture);
    const auto after = fake.poll(fake.start(request));
    ASSERT_TRUE(after);
    ASSERT_NE(after->picture, nullptr) << after->imageError;
    EXPECT_EQ(after->picture->rgba, kPixels);
}

}  // namespace
