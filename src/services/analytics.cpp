/*
 * Passes each analytics call on to the registered sinks. The public calls build an id or pick a
 * status, then loop over the shared list that sinks() returns. Nothing is queued: a sink added
 * later receives no earlier event, and no earlier init either.
 */
#include "services/analytics.h"

#include <charconv>
#include <cmath>

namespace lantern {

std::vector<std::unique_ptr<AnalyticsSdk>>& Analytics::sinks() {
    static std::vector<std::unique_ptr<AnalyticsSdk>> list;
    // Tested on every call, not just the first, so a cleared list is refilled at the next access.
    // It also means the first addSink() appends after the recorder instead of replacing it.
    if (list.empty())
        list.push_back(std::make_unique<RecordingAnalyticsSdk>());
    return list;
}

void Analytics::addSink(std::unique_ptr<AnalyticsSdk> sink) {
    sinks().push_back(std::move(sink));
}

void Analytics::resetSinks() {
    sinks().clear();
    sinks();  // the recorder comes back
}

std::string Analytics::formatValue(float value) {
    // to_chars would spell these values "nan" and "inf", so they are written out by hand.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";  // no "-0"
    // Large enough in fixed notation: the largest float has 39 integer digits and the tiniest ones
    // take about 50 characters, so the result's error code is not examined.
    char buf[64];
    // Fixed notation, shortest digits that read back as the same float.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string Analytics::designEventId(const std::string& category, const std::string& name,
                                     float value) {
    return category + ":" + name + ":" + formatValue(value);
}

void Analytics::init(engine::World& world) {
    for (auto& s : sinks())
        s->initialize(world);
}

void Analytics::LogEvent(engine::World& world, const std::string& eventCategory,
                         const std::string& eventName, float value) {
    const std::string id = designEventId(eventCategory, eventName, value);
    for (auto& s : sinks())
        s->designEvent(world, id);
}

void Analytics::LogScreen(engine::World& world, const std::string& screenName) {
    const std::string id = "screenName:" + screenName;
    for (auto& s : sinks())
        s->designEvent(world, id);
}

void Analytics::progression(engine::World& world, ProgressionStatus status, int levelNo) {
    // The level number travels as the score. Starting and failing level 7 both send score 7 and
    // differ only in status.
    for (auto& s : sinks())
        s->progressionEvent(world, status, "GamePlay", "Level", levelNo);
}

void Analytics::LogLevelStart(engine::World& world, int levelNo) {
    progression(world, ProgressionStatus::Start, levelNo);
}
void Analytics::LogLevelComplete(engine::World& world, int levelNo) {
    progression(world, ProgressionStatus::Complete, levelNo);
}
void Analytics::LogLevelFail(engine::World& world, int levelNo) {
    progression(world, ProgressionStatus::Fail, levelNo);
}

}  // namespace lantern
