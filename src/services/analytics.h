// Design and progression events, reached through class-wide operations so
// any component can report without holding a reference; it passes its world
// (`world()`), whose clock stamps the event.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/analytics_sdk.h"

namespace lantern {

class Analytics {
  public:
    static void init(engine::World& world);
    // The id sent is category:name:value, the value written as the shortest
    // decimal without trailing zeros (1 -> "1", 0.5 -> "0.5").
    static void LogEvent(engine::World& world, const std::string& eventCategory,
                         const std::string& eventName, float value);
    static void LogScreen(engine::World& world, const std::string& screenName);
    static void LogLevelStart(engine::World& world, int levelNo);
    static void LogLevelComplete(engine::World& world, int levelNo);
    static void LogLevelFail(engine::World& world, int levelNo);

    static std::string formatValue(float value);
    static std::string designEventId(const std::string& category, const std::string& name,
                                     float value);

    // Where events go. Empty means the recorder alone.
    static void addSink(std::unique_ptr<AnalyticsSdk> sink);
    static void resetSinks();

  private:
    static std::vector<std::unique_ptr<AnalyticsSdk>>& sinks();
    static void progression(engine::World& world, ProgressionStatus status, int levelNo);
};

}  // namespace lantern
