/*
 * Exercises the services an application reaches through its world: stored settings, web requests
 * and opening links. Settings are tested against real files in a directory of each test's own,
 * with a second World standing in for a restart. Web requests go to a substitute client and their
 * callbacks run during world.step, so a test issues requests, steps, and then looks at what was
 * recorded. Links go to a recording opener, and refusals are read from the world's event list.
 */
#include "platform/app/app_services.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/headless/recording_url_opener.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, the same as an empty file.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AppServicesTest : public ::testing::Test {
  protected:
    AppServicesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's directories.
        dir = fs::temp_directory_path() /
              ("lantern-app-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears leftovers of an earlier run that had the same process id. The directory itself is
        // not created here.
        fs::remove_all(dir);
    }
    // Worlds are locals of the test bodies, so they are gone before their directory is removed.
    ~AppServicesTest() override { fs::remove_all(dir); }
    std::vector<std::string> logLines(World& w) {
        std::vector<std::string> out;
        for (auto& e : w.events().ofKind("log"))
            out.push_back(e.text);
        return out;
    }
    fs::path dir;
};

TEST_F(AppServicesTest, SettingsSurviveARestartOnTheSameDirectory) {
    {
        // The inner scope destroys this world before the second one opens the same directory.
        World world;
        world.app().setDataDirectory(dir / "data");
        Settings& s = world.app().settings();
        EXPECT_FALSE(s.hasKey("RateUs"));
        EXPECT_EQ(s.getInt("RateUs", 0), 0);
        s.setInt("RateUs", 1);
        s.setFloat("volume", 0.25f);
        // The quotes must be escaped in the file for the name to come back unchanged.
        s.setString("name", "Lantern \"Lane\"");
        s.setInt("gone", 7);
        s.deleteKey("gone");
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json.tmp"));
    World world;
    world.app().setDataDirectory(dir / "data");
    Settings& s = world.app().settings();
    EXPECT_EQ(s.getInt("RateUs", 0), 1);
    EXPECT_FLOAT_EQ(s.getFloat("volume", 1), 0.25f);
    EXPECT_EQ(s.getString("name"), "Lantern \"Lane\"");
    EXPECT_FALSE(s.hasKey("gone"));
    // A value keeps its kind: asked for as another kind it gives the default.
    EXPECT_FLOAT_EQ(s.getFloat("RateUs", -1), -1);
    EXPECT_EQ(s.getInt("name", 5), 5);
}

TEST_F(AppServicesTest, DamagedSettingsFileMeansDefaultsAndIsKeptAside) {
    fs::create_directories(dir);
    // JSON cut off midway, well-formed JSON that is an array and not an object, and bytes that
    // aren't JSON at all. Each round overwrites the sound file left by the one before, and the
    // copy set aside must then hold the new damage.
    for (const char* damage : {"{\"RateUs\": 1,", "[1, 2]", "\x01\x02garbage"}) {
        { std::ofstream(dir / "settings.json") << damage; }
        World world;
        world.app().setDataDirectory(dir);
        Settings& s = world.app().settings();
        EXPECT_EQ(s.getInt("RateUs", 0), 0) << damage;
        EXPECT_THAT(logLines(world), Contains(HasSubstr("is damaged"))) << damage;
        EXPECT_EQ(readAll(dir / "settings.json.damaged"), damage);
        EXPECT_FALSE(fs::exists(dir / "settings.json"));
        // The next change writes a sound file again.
        s.setInt("RateUs", 1);
        // The first world is still alive here, so the change must have reached the disk without
        // waiting for its destruction.
        World again;
        again.app().setDataDirectory(dir);
        EXPECT_EQ(again.app().settings().getInt("RateUs", 0), 1);
        EXPECT_THAT(logLines(again), IsEmpty());
    }
}

TEST_F(AppServicesTest, DataDirectoryIsCreatedOnDemand) {
    EXPECT_EQ(AppServices::defaultDataDirectory().filename(), "lantern-lane");
    World world;
    world.app().setDataDirectory(dir / "a" / "b");
    // Setting the directory touches nothing on disk; asking for a path inside it creates every
    // missing level.
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_EQ(world.app().dataPath("Kitchen.dat"), dir / "a" / "b" / "Kitchen.dat");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
}

TEST(WebTest, AnswersArriveOnlyFromThePollOnTheMainThread) {
    World world;
    auto fake = std::make_unique<FakeWebClient>();
    // Moving the unique_ptr leaves the object where it is, so this reference stays usable while
    // the app holds the client.
    FakeWebClient& net = *fake;
    world.app().setWebClient(std::move(fake));
    net.respondOk("http://ads.test/status", "true");
    // The last argument holds the answer back for two steps, so it arrives in the third.
    net.respondOk("http://ads.test/link", "market://details?id=x", 2);

    std::vector<std::string> answers;
    const auto mainThread = std::this_thread::get_id();
    bool offThread = false;
    auto record = [&](std::string tag) {
        // The tag is copied because it is a parameter of record, gone once record returns; the
        // other captures are locals of the test and outlive the callbacks.
        return [&, tag](const WebResponse& r) {
            offThread = offThread || std::this_thread::get_id() != mainThread;
            answers.push_back(tag + ":" + std::to_string(r.status) + ":" + r.body + r.error);
        };
    };
    Web& web = world.app().web();
    web.get("http://ads.test/link", WebLimits{}, record("link"));
    web.get("http://ads.test/status", WebLimits{}, record("status"));
    web.get("http://ads.test/nothing", WebLimits{}, record("none"));
    auto dropped = web.get("http://ads.test/status", WebLimits{}, record("dropped"));
    web.cancel(dropped);
    EXPECT_THAT(answers, IsEmpty());  // never inside get()

    world.step(FrameInput{});
    // The slow link was requested first but doesn't hold up the others. An address with no
    // prepared answer fails with status 0, and the cancelled request reports nothing.
    EXPECT_THAT(answers, ElementsAre("status:200:true", "none:0:network off"));
    world.step(FrameInput{});
    EXPECT_EQ(answers.size(), 2u);
    world.step(FrameInput{});
    EXPECT_THAT(answers.back(), "link:200:market://details?id=x");
    EXPECT_FALSE(offThread);
    EXPECT_EQ(web.inFlight(), 0u);
    // Four, because the cancelled request had already been handed to the client.
    ASSERT_EQ(net.requests().size(), 4u);
    EXPECT_EQ(net.requests()[0].maxBodyBytes, WebLimits{}.maxBodyBytes);
}

// Finishes every transfer on a worker thread, as the desktop client does.
class WorkerThreadClient final : public WebClient {
  public:
    // The threads use the mutex and the map, and destroying a joinable std::thread terminates the
    // program, so all are joined before the members go.
    ~WorkerThreadClient() override { finishAll(); }
    WebRequestId start(const WebRequest& request) override {
        WebRequestId id = next_++;
        // The URL is copied into the thread, which may run after the request reference has ended.
        workers_.emplace_back([this, id, url = request.url] {
            std::lock_guard lock(mutex_);
            WebResponse r;
            r.ok = true;
            r.status = 200;
            r.body = url;
            done_[id] = r;
        });
        return id;
    }
    // Gives nullopt until the worker has stored its response, then hands it over once: the entry
    // is erased under the same lock.
    std::optional<WebResponse> poll(WebRequestId id) override {
        std::lock_guard lock(mutex_);
        auto it = done_.find(id);
        if (it == done_.end())
            return std::nullopt;
        WebResponse r = it->second;
        done_.erase(it);
        return r;
    }
    bool busy() const override { return false; }
    // The joinable check allows repeated calls; the test calls this and the destructor does so
    // again.
    void finishAll() {
        for (auto& t : workers_)
            if (t.joinable())
                t.join();
    }

  private:
    // Guards done_, which workers fill and poll empties. The other members are used only by the
    // threads that call the client.
    std::mutex mutex_;
    std::map<WebRequestId, WebResponse> done_;
    std::vector<std::thread> workers_;
    WebRequestId next_ = 1;
};

TEST(WebTest, TransfersFinishedElsewhereAreAnsweredOnTheFrameThread) {
    World world;
    auto client = std::make_unique<WorkerThreadClient>();
    WorkerThreadClient& workers = *client;
    world.app().setWebClient(std::move(client));
    std::vector<std::thread::id> calledOn;
    for (const char* url : {"http://a.test/1", "http://a.test/2"})
        world.app().web().get(url, WebLimits{}, [&](const WebResponse&) {
            calledOn.push_back(std::this_thread::get_id());
        });
    // Both responses are ready after this join, yet no callback may run until the step polls for
    // them.
    workers.finishAll();
    EXPECT_THAT(calledOn, IsEmpty());
    world.step(FrameInput{});
    EXPECT_THAT(calledOn, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST(WebTest, BodiesOverTheLimitFailAndTheDefaultNetworkAnswersNothing) {
    World world;
    std::vector<WebResponse> got;
    world.app().web().get("http://ads.test/img", WebLimits::image(),
                          [&](const WebResponse& r) { got.push_back(r); });
    // No client has been set yet, so this shows what the default one does.
    world.step(FrameInput{});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].ok);
    EXPECT_EQ(got[0].status, 0);
    EXPECT_EQ(got[0].error, "network off");
    EXPECT_FALSE(world.app().internetReachable());

    auto fake = std::make_unique<FakeWebClient>();
    // 5000 bytes against the limit of 4096 set below; the response must fail and carry no partial
    // body.
    fake->respondOk("http://ads.test/big", std::string(5000, 'x'));
    world.app().setWebClient(std::move(fake));
    WebLimits small;
    small.maxBodyBytes = 4096;
    world.app().web().get("http://ads.test/big", small,
                          [&](const WebResponse& r) { got.push_back(r); });
    world.step(FrameInput{});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[1].ok);
    EXPECT_TRUE(got[1].body.empty());
}

TEST(OpenUrlTest, RefusesUnsafeLinksAndRecordsTheRest) {
    World world;
    auto opener = std::make_unique<RecordingUrlOpener>();
    RecordingUrlOpener& rec = *opener;
    world.app().setUrlOpener(std::move(opener));

    EXPECT_FALSE(world.app().openUrl("file:///etc/passwd"));
    EXPECT_FALSE(world.app().openUrl("javascript:alert(1)"));
    // Has an accepted-looking scheme but contains an escape character, which is enough for a
    // refusal.
    EXPECT_FALSE(world.app().openUrl("https://x.test/\x1b[2J"));
    EXPECT_TRUE(world.app().openUrl("market://details?id=com.lanternlane.pretendplay"));

    // Only the accepted link got this far, so refusals happen before the opener is called.
    EXPECT_THAT(rec.opened, ElementsAre("market://details?id=com.lanternlane.pretendplay"));
    auto refused = world.events().ofKind("url.refused");
    ASSERT_EQ(refused.size(), 3u);
    // Refusals are listed in the order of the calls, so index 0 is the file link and index 2 the
    // one with the escape character.
    EXPECT_EQ(refused[0].text, "file:///etc/passwd");
    // What a server sent never reaches the log raw.
    EXPECT_EQ(refused[2].text, "https://x.test/\\x1b[2J");
    EXPECT_THAT(world.events().ofKind("url.open"), testing::SizeIs(1));
    std::vector<std::string> log;
    for (auto& e : world.events().ofKind("log"))
        log.push_back(e.text);
    EXPECT_THAT(log, Contains(HasSubstr("refused to open \"javascript:alert(1)\"")));
}

}  // namespace
}  // namespace engine
