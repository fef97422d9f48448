// Web answers from a folder of files: which file answers which address, and
// that every failure is an answer like the network's, never a crash or a
// file outside the folder.
#include "platform/backend/http/fixture_web_client.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_pictures.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a real folder tree for each test and asks a client rooted at its web subfolder, so the
// file called secret lies next to the root and not in it.
class FixtureWebClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder;
        // leftovers under the same name are removed first.
        root_ = fs::path(::testing::TempDir()) / ("fixture_web_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "web/api");
        write("web/api/text", "hello");
        write("web/api/picture", testing::plainPng(8, 4));
        write("secret", "outside the folder");
        fs::create_directories(root_ / "web/api/folder");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a client reads them.
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }

    // Runs one request on a fresh client: the first poll must already hold the answer, the second
    // must not give it again, and the client must then be idle.
    WebResponse get(const std::string& url, WebRequest request = {}) {
        FixtureWebClient client(root_ / "web");
        request.url = url;
        const WebRequestId id = client.start(request);
        std::optional<WebResponse> r = client.poll(id);
        EXPECT_TRUE(r.has_value());
        EXPECT_FALSE(client.poll(id).has_value()) << "answered twice";
        EXPECT_FALSE(client.busy());
        // A missing answer has been reported above; the default response avoids reading an empty
        // optional.
        return r.value_or(WebResponse{});
    }

    fs::path root_;
};

TEST_F(FixtureWebClientTest, ThePathOfTheAddressNamesTheFile) {
    // Scheme, host, port and query do not matter.
    for (const char* url :
         {"https://ads.example/api/text", "http://other.example:8080/api/text?id=1",
          "https://ads.example//api//text"}) {
        const WebResponse r = get(url);
        EXPECT_TRUE(r.ok) << url << ": " << r.error;
        EXPECT_EQ(r.status, 200) << url;
        EXPECT_EQ(r.body, "hello") << url;
    }
}

TEST_F(FixtureWebClientTest, NoFileFailsTheRequestAsTheNetworkWould) {
    struct Case {
        const char* url;
        const char* error;
    } cases[] = {
        {"https://ads.example/api/missing", "no fixture for /api/missing"},
        {"https://ads.example/", "no fixture for /"},
        {"https://ads.example/api/folder", "no fixture for /api/folder"},
        {"https://ads.example/api/../../secret", "a path with . or .."},
        {"https://ads.example/./api/text", "a path with . or .."},
        {"file:///etc/passwd", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases) {
        const WebResponse r = get(c.url);
        EXPECT_FALSE(r.ok) << c.url;
        // Status 0 goes with failures that have no HTTP status to report.
        EXPECT_EQ(r.status, 0) << c.url;
        EXPECT_TRUE(r.body.empty()) << c.url;
        EXPECT_FALSE(r.error.empty()) << c.url;
        // The expected text is looked for inside the message, which may say more.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << ": " << r.error;
    }
}

TEST_F(FixtureWebClientTest, ABodyOverTheCapFails) {
    WebRequest request;
    request.maxBodyBytes = 5;
    // The text is 5 bytes long, so a cap of 5 lets it through and a cap of 4 does not: a body
    // exactly at the cap is allowed.
    EXPECT_TRUE(get("https://a.example/api/text", request).ok);
    request.maxBodyBytes = 4;
    const WebResponse r = get("https://a.example/api/text", request);
    EXPECT_FALSE(r.ok);
    // A body over the cap is dropped whole, not cut to fit.
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("larger than 4"), std::string::npos) << r.error;
}

TEST_F(FixtureWebClientTest, PicturesAreDecodedAsTheDesktopDecodesThem) {
    WebRequest request;
    request.maxBodyBytes = 1 << 20;
    request.decodeImage = true;
    WebResponse r = get("https://a.example/api/picture", request);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.picture) << r.imageError;
    EXPECT_EQ(r.picture->width, 8);
    EXPECT_EQ(r.picture->height, 4);
    // Text is no picture: the transfer succeeded, the picture is refused.
    r = get("https://a.example/api/text", request);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.picture);
    EXPECT_FALSE(r.imageError.empty());
}

}  // namespace
}  // namespace engine
