// The monkey's short soak, as CI runs it: twenty thousand seeded frames of
// taps, drags, buttons and back keys across the town. The long soak (a
// million events under the sanitizers) is the documented command of
// README.md; its last figures are in docs/performance.md.
#include "monkey.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>

#include "app_fixture.h"

namespace lantern::testing {
namespace {

class MonkeyTest : public ::testing::Test {
  protected:
    ~MonkeyTest() override {
        std::error_code ec;
        for (const auto& d : folders)
            std::filesystem::remove_all(d, ec);
        resetGameClassWideState();
    }
    MonkeyReport run(std::uint64_t seed, long long events) {
        SessionSetup setup;
        setup.content = LANTERN_CONTENT_DIR;
        folders.push_back(std::filesystem::temp_directory_path() /
                          ("lantern-monkey-" + std::to_string(::getpid()) + "-" +
                           std::to_string(folders.size())));
        setup.dataDirectory = folders.back();
        MonkeyPlan plan;
        plan.seed = seed;
        plan.events = events;
        plan.earlyEvents = events / 2;
        return runMonkey(setup, plan);
    }
    std::vector<std::filesystem::path> folders;
};

TEST_F(MonkeyTest, TwentyThousandEventsAcrossTheTownLogNoProblem) {
    const MonkeyReport r = run(1, 20'000);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.events, 20'000);
    EXPECT_THAT(r.problems, ::testing::IsEmpty());
    EXPECT_EQ(r.problemCount, 0);
    // It follows the game out of the menu, across the map and into the house.
    EXPECT_GE(r.sceneChanges, 100);
    for (const char* scene : {"1.MainScene", "2.SelectionScene", "LivingRoom"})
        EXPECT_GT(r.visits.count(scene), 0u) << scene;
    EXPECT_GE(r.visits.size(), 6u);
}

TEST_F(MonkeyTest, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
    const MonkeyReport a = run(7, 6'000), b = run(7, 6'000), c = run(8, 6'000);
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_EQ(a.visits, b.visits);
    EXPECT_EQ(a.sceneChanges, b.sceneChanges);
    EXPECT_NE(a.digest, c.digest);
}

}  // namespace
}  // namespace lantern::testing
