// Picture files made on the spot for the decoder and house-ad tests: real
// PNGs and JPEGs, and the hostile ones a server could send instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// `channels` 1 (grey), 2 (grey and alpha), 3 (colour) or 4 (with alpha);
// `pixels` top row first. Interlaced (Adam7) when asked.
std::string encodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                      bool interlaced = false);
// A width x height picture of one opaque grey.
std::string plainPng(int width, int height, std::uint8_t grey = 200);
// `channels` 1 or 3.
std::string encodeJpeg(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                       bool progressive = false);
// Signature and a well-formed header claiming width x height 8-bit grey
// pixels; no pixels follow.
std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height);
// A width x height RGBA picture whose one IDAT chunk inflates to
// `inflatedBytes` of zeros (far more than the header's size needs, if asked).
std::string inflatingPng(std::uint32_t width, std::uint32_t height, std::size_t inflatedBytes);

}  // namespace engine::testing
