// The analytics service as the game reaches it: design events (an id only)
// and progression events. Sinks stand in for the vendor SDK: an in-memory
// recorder that writes into the world's event log (tests, headless dumps) and
// a JSON-lines file in the data directory. Neither carries device identifiers
// or personal data: an event is its id (or status/levels/score) and game time.
#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/fwd.h"

namespace lantern {

enum class ProgressionStatus { Start, Complete, Fail };

const char* progressionStatusName(ProgressionStatus s);

// `world` is the world of the component that reports: its clock stamps the
// event, and the recorder writes into its event log.
class AnalyticsSdk {
  public:
    virtual ~AnalyticsSdk() = default;
    virtual void initialize(engine::World& world) = 0;
    virtual void designEvent(engine::World& world, const std::string& eventId) = 0;
    virtual void progressionEvent(engine::World& world, ProgressionStatus status,
                                  const std::string& level1, const std::string& level2,
                                  int score) = 0;
};

// Writes each call into the world's event log as kind "analytics".
class RecordingAnalyticsSdk : public AnalyticsSdk {
  public:
    void initialize(engine::World& world) override;
    void designEvent(engine::World& world, const std::string& eventId) override;
    void progressionEvent(engine::World& world, ProgressionStatus status, const std::string& level1,
                          const std::string& level2, int score) override;
};

// Appends one JSON object per line: {"t":<game seconds>,"type":...,...}.
class JsonLinesAnalyticsSdk : public AnalyticsSdk {
  public:
    explicit JsonLinesAnalyticsSdk(std::filesystem::path file);
    void initialize(engine::World& world) override;
    void designEvent(engine::World& world, const std::string& eventId) override;
    void progressionEvent(engine::World& world, ProgressionStatus status, const std::string& level1,
                          const std::string& level2, int score) override;

  private:
    void write(const std::string& line);
    std::filesystem::path file_;
};

}  // namespace lantern
