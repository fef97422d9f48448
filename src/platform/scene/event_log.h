// What the game did, in order: sounds, scene loads, URLs opened, ads,
// analytics, log lines. Tests assert on it; the headless dump writes it out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LoggedEvent {
    double time = 0;   // unscaled seconds since the world started
    std::string kind;  // "audio.play", "audio.stop", "scene.load", "url.open", "log", ...
    std::string text;
    friend bool operator==(const LoggedEvent&, const LoggedEvent&) = default;
};

// Tests and scripted runs keep every event, so the dump shows the whole run.
// A run played by hand may go on for hours: it keeps only recent events
// (keepRecent), which bounds the log's memory however long the child plays.
class EventLog {
  public:
    void add(double time, std::string kind, std::string text) {
        events_.push_back({time, std::move(kind), std::move(text)});
        // Trimmed in halves, so each event is moved at most once on average.
        if (recent_ != 0 && events_.size() >= 2 * recent_) {
            const std::size_t drop = events_.size() - recent_;
            events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
            dropped_ += drop;
        }
    }
    const std::vector<LoggedEvent>& events() const { return events_; }
    std::vector<LoggedEvent> ofKind(std::string_view kind) const {
        std::vector<LoggedEvent> out;
        for (auto& e : events_)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }
    void clear() { events_.clear(); }
    // Keeps at least the last `count` events and at most twice as many,
    // dropping the oldest; 0 (the default) keeps every event.
    void keepRecent(std::size_t count) { recent_ = count; }
    // Events dropped so far to keep the log recent.
    std::size_t dropped() const { return dropped_; }
    // Also echo log lines to stderr (desktop runs); off in tests.
    bool echo = false;

  private:
    std::vector<LoggedEvent> events_;
    std::size_t recent_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace engine
