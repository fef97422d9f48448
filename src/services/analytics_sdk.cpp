/*
 * Two sinks for analytics calls: one writes a text entry into the world's event log, the other
 * appends a JSON object to a file. Log entries are stamped with unscaled time, file lines with
 * time(). File output is best effort, so a line whose file cannot be opened is dropped without a
 * report.
 */
#include "services/analytics_sdk.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/scene/world.h"

namespace lantern {

namespace {
void record(engine::World& w, const std::string& text) {
    w.events().add(w.time().unscaledTime(), "analytics", text);
}

// The ordered type keeps keys as listed, so "t" comes first. Indent -1 puts the object on one line
// and newlines inside strings are escaped, which keeps one event per line.
std::string line(const nlohmann::ordered_json& event) {
    // Ids carry whatever a server sent (the promoted link); bytes that are
    // not UTF-8 must not throw out of a web callback, so they are replaced.
    return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

const char* progressionStatusName(ProgressionStatus s) {
    // There is no default case, so a compiler can warn when a new status is left out. The return
    // below the switch covers values outside the enum.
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

void RecordingAnalyticsSdk::initialize(engine::World& world) {
    record(world, "init");
}

void RecordingAnalyticsSdk::designEvent(engine::World& world, const std::string& eventId) {
    record(world, "design " + eventId);
}

void RecordingAnalyticsSdk::progressionEvent(engine::World& world, ProgressionStatus status,
                                             const std::string& level1, const std::string& level2,
                                             int score) {
    // Completing level 7 gives "progression complete GamePlay/Level score 7".
    record(world, std::string("progression ") + progressionStatusName(status) + " " + level1 + "/" +
                      level2 + " score " + std::to_string(score));
}

JsonLinesAnalyticsSdk::JsonLinesAnalyticsSdk(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesAnalyticsSdk::write(const std::string& body) {
    // Selects the overload that reports instead of throwing. The code is not read, because a
    // missing directory shows up as a failed open below, and a bare file name needs no directory
    // at all.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Opened for append and closed again for each event, so earlier lines stay and each line is
    // flushed when the stream goes out of scope.
    std::ofstream out(file_, std::ios::app);
    if (!out)
        return;  // analytics must never disturb play
    out << body << '\n';
}

void JsonLinesAnalyticsSdk::initialize(engine::World& world) {
    write(line({{"t", world.time().time()}, {"type", "init"}}));
}

void JsonLinesAnalyticsSdk::designEvent(engine::World& world, const std::string& eventId) {
    write(line({{"t", world.time().time()}, {"type", "design"}, {"id", eventId}}));
}

void JsonLinesAnalyticsSdk::progressionEvent(engine::World& world, ProgressionStatus status,
                                             const std::string& level1, const std::string& level2,
                                             int score) {
    write(line({{"t", world.time().time()},
                {"type", "progression"},
                {"status", progressionStatusName(status)},
                {"level1", level1},
                {"level2", level2},
                {"score", score}}));
}

}  // namespace lantern
