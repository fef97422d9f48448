#include <gtest/gtest.h>

#include <string>

#include "platform/scene/event_log.h"

namespace engine {
namespace {

// A log that keeps recent events stays bounded however many arrive, always
// ends with the newest event in order, and accounts for every event dropped.
TEST(EventLogTest, KeepingRecentEventsBoundsTheLogAndKeepsTheNewestInOrder) {
    const struct {
        std::size_t recent;
        int added;
        std::size_t most;  // events held at the end, at most
    } rows[] = {
        {0, 5000, 5000},  // every event kept
        {3, 2, 2},       {3, 6, 6}, {3, 1000, 6}, {100, 100'000, 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("recent " + std::to_string(row.recent) + ", added " +
                     std::to_string(row.added));
        EventLog log;
        log.keepRecent(row.recent);
        for (int i = 0; i < row.added; ++i)
            log.add(i, "log", std::to_string(i));
        const auto& kept = log.events();
        EXPECT_LE(kept.size(), row.most);
        EXPECT_GE(kept.size(), std::min<std::size_t>(row.recent ? row.recent : row.most,
                                                     static_cast<std::size_t>(row.added)));
        EXPECT_EQ(kept.size() + log.dropped(), static_cast<std::size_t>(row.added));
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i].text, std::to_string(log.dropped() + i));
    }
}

}  // namespace
}  // namespace engine
