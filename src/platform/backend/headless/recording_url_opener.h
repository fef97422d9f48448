// A link opener for tests and headless runs.
#pragma once

#include <string>
#include <vector>

#include "platform/app/url_opener.h"

namespace engine {

// Remembers the links it was asked to open and opens none.
class RecordingUrlOpener final : public UrlOpener {
  public:
    bool open(const std::string& url, std::string*) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace engine
