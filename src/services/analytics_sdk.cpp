#include "services/analytics_sdk.h"

#include <nlohmann/json.hpp>

#include "platform/scene/world.h"

namespace lantern {

namespace {
double gameTime() {
    engine::World* w = engine::World::current();
    return w ? w->time().time() : 0.0;
}
void record(const std::string& text) {
    if (engine::World* w = engine::World::current())
        w->events().add(w->time().unscaledTime(), "analytics", text);
}
}  // namespace

const char* progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "start";
}

void RecordingAnalyticsSdk::initialize() {
    record("init");
}

void RecordingAnalyticsSdk::designEvent(const std::string& eventId) {
    record("design " + eventId);
}

void RecordingAnalyticsSdk::progressionEvent(ProgressionStatus status, const std::string& level1,
                                             const std::string& level2, int score) {
    record(std::string("progression ") + progressionStatusName(status) + " " + level1 + "/" +
           level2 + " score " + std::to_string(score));
}

JsonLinesAnalyticsSdk::JsonLinesAnalyticsSdk(std::filesystem::path file) : file_(std::move(file)) {}

std::string JsonLinesAnalyticsSdk::line(const nlohmann::ordered_json& event) {
    // Ids carry whatever a server sent (the promoted link); bytes that are
    // not UTF-8 must not throw out of a web callback, so they are replaced.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalyticsSdk::write(const std::string& body) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    if (!out)
        return;  // analytics must never disturb play
    out << body << '\n';
}

void JsonLinesAnalyticsSdk::initialize() {
    write(line({{"t", gameTime()}, {"type", "init"}}));
}

void JsonLinesAnalyticsSdk::designEvent(const std::string& eventId) {
    write(line({{"t", gameTime()}, {"type", "design"}, {"id", eventId}}));
}

void JsonLinesAnalyticsSdk::progressionEvent(ProgressionStatus status, const std::string& level1,
                                             const std::string& level2, int score) {
    write(line({{"t", gameTime()},
                {"type", "progression"},
                {"status", progressionStatusName(status)},
                {"level1", level1},
                {"level2", level2},
                {"score", score}}));
}

}  // namespace lantern
