// The desktop window host: the session in a window, with mouse, touch,
// back key and sound (see platform/backend/sdl/desktop_loop.h). Without a
// display it runs headless on its own and, when the run has no set length,
// leaves a screenshot behind.
#pragma once

#include "host.h"
#include "platform/backend/sdl/desktop_loop.h"

class SdlHost : public Host {
  public:
    explicit SdlHost(engine::sdl::DesktopOptions options) : options_(std::move(options)) {}
    RunOutcome run(Session& session) override;

  private:
    engine::sdl::DesktopOptions options_;
};
