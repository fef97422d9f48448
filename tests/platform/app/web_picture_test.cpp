// What the scripted web client hands a request that asks for its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/web.h"

#include "platform/backend/headless/fake_web_client.h"

namespace engine {
namespace {

TEST(FakeWebPicture, OnlyRequestsThatAskGetAPictureAndOnlyAfterATransferThatWorked) {
    // Web takes ownership of the client below, so this reference is what lets the test read the
    // recorded requests afterwards.
    auto client = std::make_unique<FakeWebClient>();
    FakeWebClient& fake = *client;
    std::vector<std::string> decoded;  // bodies the decoder saw
    fake.setPictureDecoder([&](const WebRequest& request, WebResponse& response) {
        decoded.push_back(response.body);
        auto p = std::make_shared<DecodedPicture>();
        // Copying the request's width limit into the picture makes that limit visible in the
        // answer: 640 in, 640 out.
        p->width = request.maxImageWidth;
        response.picture = std::move(p);
    });
    fake.respondOk("http://ads.test/img", "bytes");
    WebResponse scripted;
    scripted.ok = true;
    scripted.status = 200;
    // A transfer that worked but whose picture the script already refuses: the decoder must not
    // run for it.
    scripted.imageError = "scripted refusal";
    fake.respond("http://ads.test/refused", scripted);
    WebResponse broken;
    broken.status = 500;
    broken.error = "HTTP status 500";
    // A failed answer that carries a picture all the same, so the null check on got[3] proves that
    // it is taken away.
    broken.picture = std::make_shared<DecodedPicture>();
    fake.respond("http://ads.test/broken", broken);

    Web web;
    web.setClient(std::move(client));
    std::vector<WebResponse> got;
    const auto keep = [&](const WebResponse& r) { got.push_back(r); };
    WebLimits picture = WebLimits::decodedImage();
    picture.maxImageWidth = 640;
    web.get("http://ads.test/img", picture, keep);
    web.get("http://ads.test/img", WebLimits::image(), keep);
    web.get("http://ads.test/refused", picture, keep);
    web.get("http://ads.test/broken", picture, keep);
    web.poll();

    ASSERT_EQ(got.size(), 4u);
    ASSERT_NE(got[0].picture, nullptr);
    EXPECT_EQ(got[0].picture->width, 640);  // the request's limits reached the decoder
    EXPECT_TRUE(fake.requests()[0].decodeImage);
    EXPECT_EQ(got[1].picture, nullptr);
    EXPECT_EQ(got[1].imageError, "");
    EXPECT_EQ(got[2].picture, nullptr);
    EXPECT_EQ(got[2].imageError, "scripted refusal");
    EXPECT_FALSE(got[3].ok);
    EXPECT_EQ(got[3].picture, nullptr);
    // One entry for four requests: the second asked for no picture, the third was refused by its
    // script and the fourth failed.
    EXPECT_EQ(decoded, std::vector<std::string>{"bytes"});
}

}  // namespace
}  // namespace engine
