// Hands an allowed link to the desktop's opener program (xdg-open).
//
// The link goes to the program as one argument, with no shell in between.
// open() returns as soon as the program is started; finished openers are
// reaped without blocking on later calls, so the game never waits for a
// browser that decides to stay in the foreground.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/app/url_opener.h"

namespace engine {

class SystemUrlOpener final : public UrlOpener {
  public:
    // `program` is looked up on PATH unless it contains a slash.
    explicit SystemUrlOpener(std::string program = "xdg-open");
    // Reaps what has finished; a child still running is left to the system.
    ~SystemUrlOpener() override;

    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    bool open(const std::string& url, std::string* whyNot) override;

    // Collects exited openers without waiting; returns how many still run.
    std::size_t reapFinished();

  private:
    std::string program_;
    std::mutex mutex_;
    std::vector<pid_t> children_;
};

}  // namespace engine
