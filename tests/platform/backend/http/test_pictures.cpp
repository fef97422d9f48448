/*
 * Builds PNG and JPEG files in memory and returns their bytes as strings. Ordinary pictures go
 * through libspng and libjpeg. The hostile PNGs are put together by hand, since they need a header
 * that claims more than follows or data that inflates far beyond it: `header` writes the signature
 * and IHDR, and `chunk` frames each further part with its length and CRC. The functions share no
 * state, so they can be called in any order.
 */
#include "test_pictures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace engine::testing {
namespace {

// PNG stores integers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
void bigEndian32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xff);
    }
}

// The length counts the data alone, while the CRC covers type and data together. `type` must have
// at least four characters; empty data is fine and gives length 0, as for IEND.
void chunk(std::string& png, const char* type, const std::string& data) {
    bigEndian32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    bigEndian32(png, static_cast<std::uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

std::string header(std::uint32_t width, std::uint32_t height, std::uint8_t colourType) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    bigEndian32(ihdr, width);
    bigEndian32(ihdr, height);
    // Bit depth, colour type, compression, filter and interlace. With the two sizes that makes the
    // 13 bytes of an IHDR. The braces keep the zero bytes, at which a plain C string would end.
    ihdr += std::string{8, static_cast<char>(colourType), 0, 0, 0};
    chunk(png, "IHDR", ihdr);
    return png;
}

}  // namespace

std::string encodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                      bool interlaced) {
    // Indexed by channel count: 1 gives grey (0), 2 grey with alpha (4), 3 colour (2) and 4 colour
    // with alpha (6). Entry 0 is filler, and `channels` must lie within 1 to 4.
    static constexpr std::uint8_t kColourTypes[] = {0, 0, 4, 2, 6};
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = kColourTypes[channels];
    ihdr.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(ctx, &ihdr);
    const int rc =
        spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t size = 0;
    int error = 0;
    // The buffer belongs to the caller from here on, so it survives freeing the context and is
    // released with free once copied.
    void* buffer = rc == 0 ? spng_get_png_buffer(ctx, &size, &error) : nullptr;
    spng_ctx_free(ctx);
    if (!buffer) {
        // rc holds an encoding error; when it is zero, the failure came from fetching the buffer.
        throw std::runtime_error(std::string("encodePng: ") + spng_strerror(rc ? rc : error));
    }
    std::string out(static_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string plainPng(int width, int height, std::uint8_t grey) {
    return encodePng(width, height, 1,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), grey));
}

std::string encodeJpeg(int width, int height, int channels, const std::vector<std::uint8_t>& pixels,
                       bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and grows it as needed; it
    // has to be freed here.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = channels;
    c.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set before. Quality and
    // progression come after, or this call would overwrite them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) {
        jpeg_simple_progression(&c);
    }
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg advances next_scanline with each row written. For a 2-pixel RGB picture, row 1
        // starts at byte 6. The cast is there for the signature; the rows are only read.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) +
                       static_cast<std::size_t>(c.next_scanline) * width * channels;
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the last data and settles `buffer` and `size`, so both are read after this.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    return header(width, height, 0);
}

// Deflating a gigabyte takes seconds, so only two pieces of zeros are
// compressed: once the window holds nothing but zeros, the second piece's
// bytes decode to the same zeros wherever they stand, and are repeated. The
// checksum at the end is then made for the whole.
std::string inflatingPng(std::uint32_t width, std::uint32_t height, std::size_t inflatedBytes) {
    std::string png = header(width, height, 6);
    constexpr std::size_t kPiece = 1 << 20;
    const std::vector<unsigned char> zeros(kPiece, 0);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<unsigned char> out(1 << 16);
    // Feeds n zeros, at most kPiece, and returns the bytes they produced. The stream `z` carries
    // on between calls, so results join up in call order. A full output buffer may mean more is
    // pending, hence another round.
    const auto compress = [&](std::size_t n, int flush) {
        std::string bytes;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            bytes.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
        return bytes;
    };
    // For 1 GiB this gives 1024 pieces and a rest of 0.
    const std::size_t pieces = inflatedBytes / kPiece;
    const std::size_t rest = inflatedBytes % kPiece;
    std::string compressed;
    // Below two pieces there is nothing to repeat, so zlib writes the whole stream and its
    // checksum itself.
    if (pieces < 2) {
        compressed = compress(std::min(inflatedBytes, kPiece),
                              pieces == 1 && rest ? Z_SYNC_FLUSH : Z_FINISH);
        if (pieces == 1 && rest) {
            compressed += compress(rest, Z_FINISH);
        }
    } else {
        // Kept apart from the repeated piece because it carries the zlib header and starts with an
        // empty window. The sync flush ends it on a byte boundary, without which pieces could not
        // be joined as bytes.
        compressed = compress(kPiece, Z_SYNC_FLUSH);
        const std::string repeated = compress(kPiece, Z_SYNC_FLUSH);
        for (std::size_t i = 1; i < pieces; ++i) {
            compressed += repeated;
        }
        // Needed even when rest is 0, since it writes the final block and the four checksum bytes.
        // Those cover just the two pieces and the rest that zlib saw, so they are replaced below.
        compressed += compress(rest, Z_FINISH);
        uLong check = adler32(0, nullptr, 0);
        const uLong pieceCheck = adler32(adler32(0, nullptr, 0), zeros.data(), kPiece);
        for (std::size_t i = 0; i < pieces; ++i) {
            // Extends the checksum by one more piece without reading its zeros again.
            check = adler32_combine(check, pieceCheck, kPiece);
        }
        check = adler32_combine(check, adler32(adler32(0, nullptr, 0), zeros.data(), rest), rest);
        for (int k = 0; k < 4; ++k) {
            compressed[compressed.size() - 4 + k] =
                static_cast<char>((check >> (24 - 8 * k)) & 0xff);
        }
    }
    deflateEnd(&z);
    // The chunk's CRC is taken over the patched bytes, so this has to follow the checksum
    // replacement.
    chunk(png, "IDAT", compressed);
    chunk(png, "IEND", "");
    return png;
}

}  // namespace engine::testing
