// The analytics service as the game reaches it: design events (an id only)
// and progression events. Sinks stand in for the vendor SDK: an in-memory
// recorder that writes into the world's event log (tests, headless dumps) and
// a JSON-lines file in the data directory. Neither carries device identifiers
// or personal data: an event is its id (or status/levels/score) and game time.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace lantern {

enum class ProgressionStatus { Start, Complete, Fail };

const char* progressionStatusName(ProgressionStatus s);

class AnalyticsSdk {
  public:
    virtual ~AnalyticsSdk() = default;
    virtual void initialize() = 0;
    virtual void designEvent(const std::string& eventId) = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& level1,
                                  const std::string& level2, int score) = 0;
};

// Writes each call into the current world's event log as kind "analytics".
class RecordingAnalyticsSdk : public AnalyticsSdk {
  public:
    void initialize() override;
    void designEvent(const std::string& eventId) override;
    void progressionEvent(ProgressionStatus status, const std::string& level1,
                          const std::string& level2, int score) override;
};

// Appends one JSON object per line: {"t":<game seconds>,"type":...,...}.
class JsonLinesAnalyticsSdk : public AnalyticsSdk {
  public:
    explicit JsonLinesAnalyticsSdk(std::filesystem::path file);
    void initialize() override;
    void designEvent(const std::string& eventId) override;
    void progressionEvent(ProgressionStatus status, const std::string& level1,
                          const std::string& level2, int score) override;

  private:
    static std::string line(const nlohmann::ordered_json& event);
    void write(const std::string& jsonObjectBody);
    std::filesystem::path file_;
};

}  // namespace lantern
