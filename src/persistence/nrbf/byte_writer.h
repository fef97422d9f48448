#pragma once
// Appends little-endian values and length-prefixed strings to a byte buffer.

#include <cstdint>
#include <string_view>
#include <vector>

namespace lantern::save {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    void i32(int32_t v);
    void f32(float v);
    // Length in 7-bit groups, low group first, then the bytes as given.
    void string(std::string_view text);

  private:
    std::vector<uint8_t>& out_;
};

}  // namespace lantern::save
