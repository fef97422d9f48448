// What drives a run: a host feeds frames into a session until the run is
// over. The headless host plays a script at a fixed delta; a window host
// (desktop) will turn device events into the same FrameInputs and draw the
// session's draw list after each step, so nothing else changes with it.
#pragma once

#include <string>

class Session;

struct RunOutcome {
    int exitCode = 0;
    std::string message;  // one line; empty on success
    std::string note;     // something worth saying on success
    long long frames = 0;
};

class Host {
  public:
    virtual ~Host() = default;
    virtual RunOutcome run(Session& session) = 0;
};
