/*
 * Holds the longer parts of a bounds-checked cursor: keeping the first error, wording a short
 * read, and reading a length-prefixed string.
 */
#include "persistence/nrbf/byte_reader.h"

#include "persistence/nrbf/utf8.h"

namespace lantern::save {

bool ByteReader::fail(std::string message, std::size_t at) {
    if (!error_)
        error_ = DecodeError{std::move(message), at};
    return false;
}

bool ByteReader::shortInput(std::size_t count, std::string_view what) {
    return fail("input ends inside " + std::string(what) + " (needs " + std::to_string(count) +
                " bytes, " + std::to_string(remaining()) + " left)");
}

bool ByteReader::string(std::string_view& v, std::size_t maxBytes, std::string_view what) {
    const std::size_t start = pos_;
    uint32_t length = 0;
    for (int group = 0;; ++group) {
        uint8_t b = 0;
        if (!u8(b, what))
            return false;
        // The fifth group holds the top bits of a 31-bit length; more is malformed.
        if (group == 4 && b > 0x07)
            return fail("bad length prefix of " + std::string(what), start);
        // Each byte adds seven bits, low group first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
        length |= static_cast<uint32_t>(b & 0x7F) << (7 * group);
        if ((b & 0x80) == 0)
            break;
    }
    if (length > maxBytes) {
        return fail(std::string(what) + " is " + std::to_string(length) +
                        " bytes long, more than the limit of " + std::to_string(maxBytes),
                    start);
    }
    // The view is built only after the length has passed both the limit and the bytes left.
    if (!need(length, what))
        return false;
    v = std::string_view(reinterpret_cast<const char*>(data_.data() + pos_), length);
    // Pure ASCII is already valid UTF-8, so only text with a byte of 0x80 or more goes through the
    // validator.
    bool ascii = true;
    for (const char c : v)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // pos_ still marks the first text byte here, which makes pos_ + *bad an offset into the whole
    // input.
    if (const auto bad = ascii ? std::nullopt : firstInvalidUtf8(v))
        return fail("invalid UTF-8 in " + std::string(what), pos_ + *bad);
    pos_ += length;
    return true;
}

}  // namespace lantern::save
