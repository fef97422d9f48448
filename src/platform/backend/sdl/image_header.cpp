#include "platform/backend/sdl/image_header.h"

#include <cstdint>

namespace engine::sdl {

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

bool png(std::string_view b, ImageHeader& out, std::string& why) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR" || bigEndian(b, 8, 4) != 13) {
        why = "a PNG without its header chunk";
        return false;
    }
    out.kind = ImageHeader::Kind::Png;
    out.width = bigEndian(b, 16, 4);
    out.height = bigEndian(b, 20, 4);
    return true;
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved)
// and CC (arithmetic conditioning) share their range but are not frames.
bool startOfFrame(unsigned char m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool jpeg(std::string_view b, ImageHeader& out, std::string& why) {
    std::size_t i = 2;  // past the start-of-image marker
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF)
            break;
        const auto marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // end of image, start of scan: no frame first
            break;
        const std::uint32_t length = bigEndian(b, i + 2, 2);
        if (length < 2)
            break;
        if (startOfFrame(marker)) {
            // length, precision, height, width
            if (i + 9 > b.size() || length < 7)
                break;
            out.kind = ImageHeader::Kind::Jpeg;
            out.height = bigEndian(b, i + 5, 2);
            out.width = bigEndian(b, i + 7, 2);
            return true;
        }
        i += 2 + length;
    }
    why = "a JPEG without a frame header before its pixels";
    return false;
}

}  // namespace

bool readImageHeader(std::string_view bytes, ImageHeader& out, std::string& why) {
    if (bytes.substr(0, kPngSignature.size()) == kPngSignature)
        return png(bytes, out, why);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return jpeg(bytes, out, why);
    why = "neither a PNG nor a JPEG";
    return false;
}

}  // namespace engine::sdl
