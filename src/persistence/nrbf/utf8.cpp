/*
 * Checks and repairs UTF-8 by stepping through the text one sequence at a time. Both public
 * functions rely on one helper that returns a sequence's length, or 0 when it is invalid; one
 * stops at the first 0, the other substitutes a replacement character and moves on.
 */
#include "persistence/nrbf/utf8.h"

#include <cstdint>
#include <cstring>

namespace lantern::save {

namespace {

// Length of the valid sequence starting at text[i], or 0 when it is invalid.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80)
        return 1;
    std::size_t len = 0;
    uint8_t lo = 0x80;
    uint8_t hi = 0xBF;
    // 0x80 to 0xBF cannot start a sequence, and 0xC0 and 0xC1 could only start overlong forms, so
    // they all end in the final else.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (b0 == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Must precede the reads below, which would otherwise run past the end of a cut-off sequence.
    if (text.size() - i < len)
        return 0;
    // Only the second byte has a narrowed range. ED A0 80 would be the surrogate U+D800: 0xA0 is
    // above hi, 0x9F, so it is refused.
    const uint8_t b1 = byte(i + 1);
    if (b1 < lo || b1 > hi)
        return 0;
    for (std::size_t k = 2; k < len; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return len;
}

}  // namespace

std::optional<std::size_t> firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII dominates save files (layer names); skip it eight bytes at a time.
        if (text.size() - i >= 8) {
            // memcpy because the text may not be aligned for a 64-bit read. The mask picks the top
            // bit of each byte, so zero means eight ASCII bytes in any byte order.
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = sequenceLength(text, i);
        if (len == 0)
            return i;
        i += len;
    }
    return std::nullopt;
}

std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = sequenceLength(text, i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Advances one byte, not a whole sequence: a cut-off E2 82 at the end becomes two
            // replacement characters.
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace lantern::save
