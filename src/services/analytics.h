// Design and progression events, reached through class-wide operations so
// any component can report without holding a reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/analytics_sdk.h"

namespace lantern {

class Analytics {
  public:
    static void init();
    // The id sent is category:name:value, the value written as the shortest
    // decimal without trailing zeros (1 -> "1", 0.5 -> "0.5").
    static void LogEvent(const std::string& eventCategory, const std::string& eventName,
                         float value);
    static void LogScreen(const std::string& screenName);
    static void LogLevelStart(int levelNo);
    static void LogLevelComplete(int levelNo);
    static void LogLevelFail(int levelNo);

    static std::string formatValue(float value);
    static std::string designEventId(const std::string& category, const std::string& name,
                                     float value);

    // Where events go. Empty means the recorder alone.
    static void addSink(std::unique_ptr<AnalyticsSdk> sink);
    static void resetSinks();

  private:
    static std::vector<std::unique_ptr<AnalyticsSdk>>& sinks();
    static void progression(ProgressionStatus status, int levelNo);
};

}  // namespace lantern
