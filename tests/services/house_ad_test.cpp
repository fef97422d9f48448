// The house ad against a real HTTP server on the loopback interface. These
// tests wait on the clock only inside stepUntil, which has an overall bound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "house_ad_support.h"
#include "platform/app/app_services.h"
#include "platform/backend/headless/recording_url_opener.h"
#include "platform/backend/http/http_web_client.h"
#include "services/game_manager.h"
#include "services/load_image.h"
#include "services/service_types.h"

namespace lantern {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using namespace lantern::testing;

// Copies the texts of one kind of event in the order they were recorded. The strings are copies,
// so a result stays usable after events().clear().
std::vector<std::string> texts(engine::World& w, const char* kind) {
    std::vector<std::string> out;
    for (auto& e : w.events().ofKind(kind))
        out.push_back(e.text);
    return out;
}

// Runs the downloads over real sockets. A test sets the server's answers, adds the loader, steps
// frames until the requests are answered, then reads GameManager, the recorded events and, in some
// tests, a dialog built on top. GameManager is class-wide and outlives the world, so the state is
// reset on both sides of each test.
class HouseAdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetServiceClassWideState();
        world.app().setWebClient(std::make_unique<engine::HttpWebClient>());
        world.app().setInternetReachable(true);
    }
    void TearDown() override {
        // Lets go of an answer still held back by stalled(), so that a test which failed before
        // its own release leaves none waiting.
        server.release();
        resetServiceClassWideState();
    }

    // The fields are set after addComponent and still count, because the loader sends its requests
    // once a frame has run. For the same reason a caller may change the returned component before
    // its first step.
    LoadImage& startDownloads() {
        auto& load = world.createObject("Loader").addComponent<LoadImage>();
        load.serverBaseUrl = server.base() + "/";
        // Half a second keeps the drip-fed case short. A test that holds an answer back has to
        // raise the deadline itself.
        load.connectTimeoutSeconds = 0.5f;
        load.deadlineSeconds = 0.5f;
        return load;
    }
    // Runs frames until every request has been answered (at least one frame,
    // so a component added just now has started).
    bool settle() {
        // Before the first frame nothing has been sent and inFlight() is already 0, so without
        // this frame count the wait would end at once. The result is false when the bound inside
        // stepUntil runs out.
        const auto from = world.time().frameCount();
        return stepUntil(world, [&] {
            return world.time().frameCount() > from && world.app().web().inFlight() == 0;
        });
    }
    void answerAll(const std::string& picture, const std::string& link, const std::string& status) {
        server.answer(kPicture, HouseAdServer::body(picture));
        server.answer(kLink, HouseAdServer::body(link));
        server.answer(kStatus, HouseAdServer::body(status));
    }

    // Declared before the world so that it is destroyed after it: the web client handed to the
    // world is gone before the server it talks to.
    HouseAdServer server;
    engine::World world;
};

TEST_F(HouseAdTest, InstanceIsMadeOnceOnFirstUse) {
    // exists() must not make the instance itself. The check relies on the reset in SetUp, since an
    // earlier test may have made one.
    EXPECT_FALSE(GameManager::exists());
    GameManager& first = GameManager::Instance();
    first.link = "kept";
    EXPECT_EQ(&GameManager::Instance(), &first);
    EXPECT_EQ(GameManager::Instance().link, "kept");
}

TEST_F(HouseAdTest, DownloadsStoreTheAnswersAsSent) {
    // The colon inside the query matters: the analytics text below also separates its parts with
    // colons, and the link has to come through it unaltered.
    const std::string link = "https://example.test/app?id=com.other:kids";
    answerAll(encodePng(3, 2), link, "true");
    startDownloads();
    ASSERT_TRUE(settle());

    GameManager& gm = GameManager::Instance();
    ASSERT_NE(gm.texture, nullptr);
    EXPECT_EQ(gm.texture->width, 3);
    EXPECT_EQ(gm.texture->height, 2);
    // Four bytes for each pixel, so a 3 x 2 picture holds 24 bytes.
    EXPECT_EQ(gm.texture->rgba.size(), 3u * 2 * 4);
    EXPECT_EQ(gm.link, link);
    EXPECT_EQ(gm.boolyesno, "true");
    // The three requests may reach the server in any order. The matcher still demands exactly
    // these three, so a repeated request would fail it.
    EXPECT_THAT(server.requests(), UnorderedElementsAre("GET /zobra-ads/api/getAdImg?id=1",
                                                        "GET /zobra-ads/api/getAdPs?id=1",
                                                        "GET /zobra-ads/api/getAdStatus?id=1"));
    // The picture and the link are each reported once. The status answer adds no event of its own.
    EXPECT_THAT(texts(world, "analytics"),
                UnorderedElementsAre("init", "design Image is Loaded:Image is Loaded:1",
                                     "design The Game Link is :" + link + ":1"));
}

TEST_F(HouseAdTest, NoNetworkReportedMeansNoRequestAndNothingChanges) {
    world.app().setInternetReachable(false);
    // Good answers are waiting, so a request sent by mistake would succeed and replace the earlier
    // link.
    answerAll(encodePng(1, 1), "https://example.test/new", "true");
    GameManager::Instance().link = "https://example.test/earlier";
    startDownloads();
    // A fixed number of frames gives a late request time to show. settle() would stop after the
    // first one, as nothing is in flight.
    for (int i = 0; i < 10; ++i)
        world.step({});
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(GameManager::Instance().link, "https://example.test/earlier");
    // Analytics still starts without a network; it is the downloads that are held back.
    EXPECT_THAT(texts(world, "analytics"), ElementsAre("init"));
}

TEST_F(HouseAdTest, HostileAnswersLeaveTheGameRunningAndTheAnswersAsTheyWere) {
    using Answer = HouseAdServer::Answer;
    const Answer notFound = HouseAdServer::body("missing", 404);
    struct Case {
        const char* name;
        Answer picture, link, status;
        const char* logged;  // part of a log line saying why
    };
    // The oversized bodies begin like good answers, so one cut off at the cap and then kept would
    // show up as a change. The picture is 2 MiB plus one byte, the link 21 + 4096 = 4117 bytes and
    // the status 4 + 4096 = 4100, against caps of 2 MiB and 4096. The 30000 x 30000 header would
    // need 3.6 GB at four bytes a pixel, so it must be refused on its claimed size.
    const std::vector<Case> cases = {
        {"not found", notFound, notFound, notFound, "HTTP status 404"},
        {"server error", HouseAdServer::body("oops", 500), HouseAdServer::body("oops", 500),
         HouseAdServer::body("oops", 500), "HTTP status 500"},
        {"bodies over the caps", HouseAdServer::body(std::string(2 * 1024 * 1024 + 1, 'p')),
         HouseAdServer::body("https://example.test/" + std::string(4096, 'l')),
         HouseAdServer::body("true" + std::string(4096, ' ')), "larger than"},
        {"drip-fed past the deadline", server.dripFed(), server.dripFed(), server.dripFed(),
         "deadline"},
        {"redirect loop", HouseAdServer::redirectLoop(), HouseAdServer::redirectLoop(),
         HouseAdServer::redirectLoop(), "redirect"},
        {"garbage bytes as the picture", HouseAdServer::body(std::string("\x01\xfe garbage", 10)),
         notFound, notFound, "picture refused"},
        {"header claiming 30000 x 30000", HouseAdServer::body(pngHeaderClaiming(30000)), notFound,
         notFound, "30000x30000"},
    };
    // Kept as a shared pointer so that the comparison below is by identity: even an equal picture
    // put in its place would fail.
    auto before = std::make_shared<Texture>();
    before->width = before->height = 1;
    before->rgba = {1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager& gm = GameManager::Instance();
        gm.texture = before;
        gm.link = "https://example.test/earlier";
        gm.boolyesno = "true";
        server.answer(kPicture, c.picture);
        server.answer(kLink, c.link);
        server.answer(kStatus, c.status);
        // Cleared before the loader starts, so that a log line from the case before cannot satisfy
        // the search for this one's reason.
        world.events().clear();
        LoadImage& load = startDownloads();
        const auto framesBefore = world.time().frameCount();
        ASSERT_TRUE(settle());
        // settle() runs at least one frame anyway. Asking for more than one shows that frames went
        // on while the answers were awaited, so the download does not block the game.
        EXPECT_GT(world.time().frameCount(), framesBefore + 1);
        EXPECT_EQ(gm.texture, before);
        EXPECT_EQ(gm.link, "https://example.test/earlier");
        EXPECT_EQ(gm.boolyesno, "true");
        EXPECT_THAT(texts(world, "analytics"), ElementsAre("init"));
        EXPECT_THAT(texts(world, "log"), Contains(HasSubstr(c.logged)));
        // The world is shared by all cases. Removing the loader leaves the next case with one of
        // its own.
        world.destroy(load.gameObject());
    }
}

// From the server's answers to the dialog's decision, as the rocket station
// opens: only an exact "true", a picture and a link to another app show it.
TEST_F(HouseAdTest, DecisionFollowsTheExactAnswers) {
    // Ends in this app's own package name, which makes it a link to the game itself and so nothing
    // to promote.
    const std::string own = "https://store.example/store/apps/details?id=" +
                            std::string(engine::AppServices::kDefaultPackage);
    struct Case {
        const char* name;
        std::string link, status;
        bool shown;
    };
    // The status is compared character for character: neither the line break nor the capital
    // letter is forgiven, although a link may end in a line break.
    for (const Case& c :
         {Case{"exact true", "https://example.test/other", "true", true},
          Case{"true with a line break", "https://example.test/other", "true\n", false},
          Case{"True", "https://example.test/other", "True", false},
          Case{"own store page", own, "true", false}}) {
        SCOPED_TRACE(c.name);
        resetServiceClassWideState();
        world.clearScene();
        world.events().clear();
        // An open dialog can stop game time, so each case starts with time running.
        world.time().setTimeScale(1);
        answerAll(encodePng(2, 2), c.link, c.status);
        startDownloads();
        ASSERT_TRUE(settle());
        // Makes sure the status arrived unchanged, line break included. What follows then tests
        // the decision and not the download.
        ASSERT_EQ(GameManager::Instance().boolyesno, c.status);
        DialogScene scene = buildDialogScene(world);
        // The decision is made within this call; no frame runs between it and the checks.
        scene.offer->showimage();
        EXPECT_EQ(scene.offer->dialogOpen(), c.shown);
        // The probe counts how often play is handed on. Without a dialog that happens at once;
        // with one it waits for a button.
        EXPECT_EQ(scene.probe->calls, c.shown ? 0 : 1);
        const auto analytics = texts(world, "analytics");
        const bool fellBack = std::count(analytics.begin(), analytics.end(),
                                         "design Ad is not come:Ad is not come:1") == 1;
        EXPECT_EQ(fellBack, !c.shown);
        const auto& sprite = scene.dialog->getComponent<engine::Image>()->sprite;
        // Stops here on a mismatch, before the sprite is dereferenced below.
        ASSERT_EQ(sprite != nullptr, c.shown);
        if (c.shown) {
            // The downloaded pixels themselves, not a stand-in or a copy.
            const auto& texture = GameManager::Instance().texture;
            EXPECT_EQ(sprite->pixels.get(), &texture->rgba);
            EXPECT_EQ(sprite->pixelWidth, 2);
            EXPECT_EQ(sprite->pixelHeight, 2);
            EXPECT_TRUE(sprite->shapes.empty());
        }
    }
}

TEST_F(HouseAdTest, PictureStillLoadingFallsBackToTheVideo) {
    // Held back until server.release(), while the two short answers go out at once.
    server.answer(kPicture, server.stalled(encodePng(2, 2)));
    server.answer(kLink, HouseAdServer::body("https://example.test/other"));
    server.answer(kStatus, HouseAdServer::body("true"));
    // Replaces the half second before the first frame has run. With the shorter limit the picture
    // request could expire before it is released.
    startDownloads().deadlineSeconds = 5;
    // settle() would not do here, because the stalled picture keeps one request in flight.
    ASSERT_TRUE(stepUntil(world, [] {
        return GameManager::Instance().link == "https://example.test/other" &&
               GameManager::Instance().boolyesno == "true";
    }));
    ASSERT_EQ(GameManager::Instance().texture, nullptr);
    DialogScene scene = buildDialogScene(world);
    scene.offer->showimage();
    EXPECT_FALSE(scene.offer->dialogOpen());
    EXPECT_EQ(scene.probe->calls, 1);
    // The exact list shows that the video was asked for and then played, once.
    EXPECT_THAT(texts(world, "ad"),
                ElementsAre("engine.isReady video -> true", "engine.show video"));
    EXPECT_THAT(texts(world, "analytics"), Contains("design Ad is not come:Ad is not come:1"));
    // It arrives later and is there for the next visit.
    server.release();
    // Waits until the picture request has ended, whether stored or dropped; the next check tells
    // which.
    ASSERT_TRUE(settle());
    EXPECT_NE(GameManager::Instance().texture, nullptr);
}

// The link is kept and reported as sent, whatever it is; the dialog shows
// and opens only its checked form.
TEST_F(HouseAdTest, LinkIsKeptAsSentAndTheDialogGoesByItsCheckedForm) {
    struct Case {
        const char* name;
        std::string sent;
        const char* opened;  // nullptr: no dialog
    };
    // A line break at the end is cut off, but one inside refuses the whole link. In the address
    // with user information the host is what follows the @, not the shop name in front of it.
    const std::vector<Case> cases = {
        {"trailing line break", "https://example.test/other\n", "https://example.test/other"},
        {"trailing CR LF", "https://example.test/other\r\n", "https://example.test/other"},
        {"user information", "https://store.example@evil.example/", nullptr},
        {"file:", "file:///etc/passwd", nullptr},
        {"javascript:", "javascript:alert(1)", nullptr},
        {"line break inside", "https://example.test/a\nb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetServiceClassWideState();
        world.clearScene();
        world.events().clear();
        world.time().setTimeScale(1);
        answerAll(encodePng(2, 2), c.sent, "true");
        startDownloads();
        ASSERT_TRUE(settle());
        EXPECT_EQ(GameManager::Instance().link, c.sent);
        EXPECT_THAT(texts(world, "analytics"),
                    Contains("design The Game Link is :" + c.sent + ":1"));
        DialogScene scene = buildDialogScene(world);
        scene.offer->showimage();
        EXPECT_EQ(scene.offer->dialogOpen(), c.opened != nullptr);
        auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(world.app().urlOpener());
        // The opener keeps its list from case to case. Clearing it after showimage() leaves just
        // what the button opens.
        opener.opened.clear();
        // Pressed even when no dialog came up, in which case it must open nothing.
        scene.offer->adLinkbutton();
        if (c.opened) {
            EXPECT_THAT(opener.opened, ElementsAre(c.opened));
        } else {
            EXPECT_TRUE(opener.opened.empty());
            EXPECT_THAT(texts(world, "log"), Contains(HasSubstr("house ad: link refused")));
        }
    }
}

TEST_F(HouseAdTest, InstallOpensTheLinkExactlyAsSent) {
    // The ampersand, colon and %20 must pass the link check without being encoded or decoded
    // again.
    const std::string link = "https://example.test/promo?id=com.other.kids&from=house:ad%20x";
    answerAll(encodePng(2, 2), link, "true");
    startDownloads();
    ASSERT_TRUE(settle());
    DialogScene scene = buildDialogScene(world);
    scene.offer->showimage();
    ASSERT_TRUE(scene.offer->dialogOpen());
    scene.offer->adLinkbutton();
    auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(world.app().urlOpener());
    EXPECT_THAT(opener.opened, ElementsAre(link));
    // Installing also hands play on, once.
    EXPECT_EQ(scene.probe->calls, 1);
}

}  // namespace
}  // namespace lantern
