// Runs the game without a window: a script (or nothing) played at a fixed
// frame delta, for a given number of frames or until the script ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host.h"
#include "platform/io/script.h"
#include "platform/render/render.h"

struct HeadlessPlan {
    std::vector<engine::ScriptCommand> script;
    std::string scriptName;  // names the file in messages
    float deltaTime = 1.0f / 60.0f;
    // Exactly this many frames; without it the script's own length, or one
    // second when there is no script.
    std::optional<long long> frames;
};

class HeadlessHost : public Host {
  public:
    explicit HeadlessHost(HeadlessPlan plan) : plan_(std::move(plan)) {}
    RunOutcome run(Session& session) override;
    // What the overlay painted in the last frame, for a screenshot of it.
    const std::vector<engine::OverlayCommand>& lastOverlay() const { return lastOverlay_; }

  private:
    HeadlessPlan plan_;
    std::vector<engine::OverlayCommand> lastOverlay_;
};
