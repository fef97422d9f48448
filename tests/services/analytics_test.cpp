/*
 * Checks the text of analytics events and what the JSON lines sink writes for them. Logging calls
 * take a world, whose event list analyticsTexts reads back, and also reach the sinks added to
 * Analytics. Sinks are shared static state, so the fixture resets them around each test. The sink
 * tests use a temporary folder that they clear first and remove at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/world.h"
#include "services/analytics.h"

namespace lantern {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> analyticsTexts(engine::World& w) {
    std::vector<std::string> out;
    for (auto& e : w.events().ofKind("analytics"))
        out.push_back(e.text);
    return out;
}

class AnalyticsTest : public ::testing::Test {
  protected:
    // Reset on both sides, so a test neither inherits a sink nor leaves one behind that writes
    // into a deleted folder.
    void SetUp() override { Analytics::resetSinks(); }
    void TearDown() override { Analytics::resetSinks(); }
    engine::World world;
};

TEST_F(AnalyticsTest, DesignEventIdJoinsCategoryNameAndValue) {
    Analytics::LogEvent(world, "A", "B", 1);
    // The parts are joined with ":" and not escaped, so an id cannot be split back reliably when a
    // part holds colons of its own, as this address does.
    Analytics::LogEvent(world, "The Game Link is ", "https://example.test/app?id=x:y", 1);
    Analytics::LogScreen(world, "Map");
    EXPECT_THAT(
        analyticsTexts(world),
        ElementsAre("design A:B:1", "design The Game Link is :https://example.test/app?id=x:y:1",
                    "design screenName:Map"));
}

TEST_F(AnalyticsTest, ValueIsShortestDecimalWithoutTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.1f must print as 0.1 and not as the longer decimal it really stores. Negative zero loses
    // its sign, and a million is written out without an exponent.
    for (auto [value, text] : {Case{1, "1"}, Case{0.5f, "0.5"}, Case{2.25f, "2.25"}, Case{-3, "-3"},
                               Case{0.1f, "0.1"}, Case{-0.0f, "0"}, Case{1000000, "1000000"}})
        EXPECT_EQ(Analytics::formatValue(value), text) << value;
}

TEST_F(AnalyticsTest, ProgressionEventsCarryGamePlayLevelAndScore) {
    // The number is reported as the score; the category and level name are the same for the three
    // calls.
    Analytics::LogLevelStart(world, 1);
    Analytics::LogLevelComplete(world, 3);
    Analytics::LogLevelFail(world, 2);
    EXPECT_THAT(analyticsTexts(world), ElementsAre("progression start GamePlay/Level score 1",
                                                   "progression complete GamePlay/Level score 3",
                                                   "progression fail GamePlay/Level score 2"));
}

TEST_F(AnalyticsTest, JsonLinesSinkWritesOneEventPerLine) {
    auto dir = std::filesystem::temp_directory_path() / "lantern-analytics-test";
    std::filesystem::remove_all(dir);
    // The folder was deleted just above, so the sink has to create it.
    Analytics::addSink(std::make_unique<JsonLinesAnalyticsSdk>(dir / "analytics.jsonl"));
    Analytics::init(world);
    Analytics::LogEvent(world, "Ad is not come", "Ad is not come", 1);
    // Read while the sink is still registered, so each event must have reached the file by the
    // time its call returns.
    std::ifstream in(dir / "analytics.jsonl");
    std::string l1, l2, extra;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_FALSE(std::getline(in, extra));
    // The time is 0.0 because this world is never stepped.
    EXPECT_EQ(l1, R"({"t":0.0,"type":"init"})");
    EXPECT_EQ(l2, R"({"t":0.0,"type":"design","id":"Ad is not come:Ad is not come:1"})");
    std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsTest, JsonLinesSinkKeepsWorkingWhenAnIdIsNotUtf8) {
    // The promoted link is whatever the server sent.
    auto dir = std::filesystem::temp_directory_path() / "lantern-analytics-bytes-test";
    std::filesystem::remove_all(dir);
    Analytics::addSink(std::make_unique<JsonLinesAnalyticsSdk>(dir / "analytics.jsonl"));
    // The bytes ff and fe cannot occur in UTF-8, so the JSON writer cannot take this text
    // unchanged.
    const std::string link = "https://example.test/\xff\xfe?id=1";
    EXPECT_NO_THROW(Analytics::LogEvent(world, "The Game Link is ", link, 1));
    // The world's own event keeps the raw bytes; only the line in the file is altered.
    EXPECT_THAT(analyticsTexts(world), ElementsAre("design The Game Link is :" + link + ":1"));
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // Each stray byte becomes U+FFFD.
    EXPECT_EQ(line,
              "{\"t\":0.0,\"type\":\"design\",\"id\":\"The Game Link is "
              ":https://example.test/\xef\xbf\xbd\xef\xbf\xbd?id=1:1\"}");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lantern
