/*
 * Writes a string as a 7-bit-group length followed by its bytes.
 */
#include "persistence/nrbf/byte_writer.h"

namespace lantern::save {

void ByteWriter::string(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        // The cast keeps the low eight bits: 300 is written as 0xAC, then 0x02.
        u8(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    u8(static_cast<uint8_t>(length));
    if (!text.empty())
        std::memcpy(room(text.size()), text.data(), text.size());
}

}  // namespace lantern::save
