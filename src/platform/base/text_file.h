// Reading a whole file as text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Scene, asset, build-list and settings files: a room of 10,000 props is
// about 3 MB.
inline constexpr std::size_t kMaxTextFileBytes = 16u << 20;

// Whole file as text; false with the reason in *whyNot when it cannot be read.
// Only a regular file is read (a device or a FIFO is refused without waiting
// on it), and only up to `maxBytes`: a larger one is refused, not cut.
bool readTextFile(const std::filesystem::path& path, std::string& out, std::string* whyNot,
                  std::size_t maxBytes = kMaxTextFileBytes);

// "16 MiB", "512 KiB", "100 bytes": a size for messages.
std::string describeByteCount(std::size_t bytes);

}  // namespace engine
