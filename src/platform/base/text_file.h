// Reading a whole file as text.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Whole file as text; false with the reason in *whyNot when it cannot be read.
bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* whyNot);

}  // namespace engine
