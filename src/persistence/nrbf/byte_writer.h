// Appends little-endian values and length-prefixed strings to a byte buffer. The
// buffer is grown in large steps and trimmed by finish(), so small writes stay cheap.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace lantern::save {

class ByteWriter {
  public:
    // Expects roughly `expected` more bytes; writing more is fine, only slower.
    ByteWriter(std::vector<uint8_t>& out, std::size_t expected) : out_(out), size_(out.size()) {
        out_.resize(size_ + expected);
    }

    void u8(uint8_t v) { *room(1) = v; }
    void i32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        uint8_t* p = room(4);
        p[0] = static_cast<uint8_t>(u);
        p[1] = static_cast<uint8_t>(u >> 8);
        p[2] = static_cast<uint8_t>(u >> 16);
        p[3] = static_cast<uint8_t>(u >> 24);
    }
    void f32(float v) { i32(std::bit_cast<int32_t>(v)); }
    // Length in 7-bit groups, low group first, then the bytes as given.
    void string(std::string_view text);

    // Trims the buffer to what was written.
    void finish() { out_.resize(size_); }

    // Space for n bytes that the caller fills at once.
    uint8_t* room(std::size_t n) {
        if (out_.size() - size_ < n)
            out_.resize(2 * out_.size() + n);
        uint8_t* p = out_.data() + size_;
        size_ += n;
        return p;
    }

  private:
    std::vector<uint8_t>& out_;
    std::size_t size_;
};

}  // namespace lantern::save
