// What the downloads ask of the web client, without a network.
#include "services/load_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/app_services.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/scene/world.h"
#include "services/service_types.h"

namespace lantern {
namespace {

// Swaps in a web client that records requests instead of sending them, so the tests read exactly
// what the loader asks for.
class LoadImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetServiceClassWideState();
        auto client = std::make_unique<engine::FakeWebClient>();
        // Taken before the client is moved away. The world keeps the client alive, so the pointer
        // is good for as long as the fixture.
        fake = client.get();
        world.app().setWebClient(std::move(client));
        world.app().setInternetReachable(true);
    }
    void TearDown() override { resetServiceClassWideState(); }

    // Runs one loader for one frame, long enough for it to make its requests, then removes it. The
    // returned list belongs to the client and grows from call to call.
    const std::vector<engine::WebRequest>& requestsFor(const std::string& base, float connect,
                                                       float deadline) {
        auto& load = world.createObject("Loader").addComponent<LoadImage>();
        load.serverBaseUrl = base;
        load.connectTimeoutSeconds = connect;
        load.deadlineSeconds = deadline;
        world.step({});
        world.destroy(load.gameObject());
        return fake->requests();
    }

    engine::World world;
    engine::FakeWebClient* fake = nullptr;
};

TEST_F(LoadImageTest, EachRequestIsBoundedWhateverTheSceneSays) {
    struct Case {
        float connect, deadline;
        double wantConnect, wantDeadline;
    };
    // Usable times pass unchanged. Zero, negative, NaN and infinite ones become 3 s to connect and
    // 5 s overall, and large finite ones are cut to 10 s.
    for (const Case& c : {Case{0.5f, 2, 0.5, 2}, Case{0, -1, 3, 5}, Case{NAN, INFINITY, 3, 5},
                          Case{1e9f, 1e9f, 10, 10}}) {
        SCOPED_TRACE(std::to_string(c.connect) + " / " + std::to_string(c.deadline));
        // The list still holds the earlier cases, so this case's requests are the three after this
        // point.
        const std::size_t before = fake->requests().size();
        const auto& all = requestsFor("https://ads.example:8443//", c.connect, c.deadline);
        ASSERT_EQ(all.size(), before + 3);
        const std::vector<engine::WebRequest> made(all.begin() + before, all.end());
        // Both slashes at the end of the base are folded into one, and the port is kept.
        EXPECT_EQ(made[0].url, "https://ads.example:8443/zobra-ads/api/getAdImg?id=1");
        EXPECT_EQ(made[1].url, "https://ads.example:8443/zobra-ads/api/getAdPs?id=1");
        EXPECT_EQ(made[2].url, "https://ads.example:8443/zobra-ads/api/getAdStatus?id=1");
        EXPECT_EQ(made[0].maxBodyBytes, 2u * 1024 * 1024);
        EXPECT_EQ(made[1].maxBodyBytes, 4u * 1024);
        EXPECT_EQ(made[2].maxBodyBytes, 4u * 1024);
        // Only the picture is decoded, by the client, within 2048 x 2048.
        EXPECT_TRUE(made[0].decodeImage);
        EXPECT_EQ(made[0].maxImageWidth, 2048);
        EXPECT_EQ(made[0].maxImageHeight, 2048);
        EXPECT_FALSE(made[1].decodeImage);
        EXPECT_FALSE(made[2].decodeImage);
        for (const auto& r : made) {
            EXPECT_EQ(r.maxRedirects, 3);
            EXPECT_DOUBLE_EQ(r.connectTimeoutSeconds, c.wantConnect);
            EXPECT_DOUBLE_EQ(r.deadlineSeconds, c.wantDeadline);
        }
    }
}

TEST_F(LoadImageTest, ServerAddressThatIsNoWebAddressAsksNothing) {
    // An empty base, one without a scheme and two with other schemes. The list is never cleared,
    // so each check also covers the bases before it.
    for (const char* base : {"", "ads.example", "file:///tmp", "ftp://ads.example"})
        EXPECT_TRUE(requestsFor(base, 1, 1).empty()) << base;
    EXPECT_THAT(world.events().ofKind("log").back().text,
                ::testing::HasSubstr("no usable server address"));
}

}  // namespace
}  // namespace lantern
