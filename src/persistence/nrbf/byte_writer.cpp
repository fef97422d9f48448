#include "byte_writer.h"

#include <bit>

namespace lantern::save {

void ByteWriter::i32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                              static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
}

void ByteWriter::f32(float v) {
    i32(std::bit_cast<int32_t>(v));
}

void ByteWriter::string(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        out_.push_back(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(length));
    out_.insert(out_.end(), text.begin(), text.end());
}

}  // namespace lantern::save
