// What the game did, in order: sounds, scene loads, URLs opened, ads,
// analytics, log lines. Tests assert on it; the headless dump writes it out.
#pragma once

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

class EventLog {
  public:
    void add(double time, std::string kind, std::string text) {
        events_.push_back({time, std::move(kind), std::move(text)});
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
    // Also echo log lines to stderr (desktop runs); off in tests.
    bool echo = false;

  private:
    std::vector<LoggedEvent> events_;
};

}  // namespace engine
