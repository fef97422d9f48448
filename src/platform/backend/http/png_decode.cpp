/*
 * Decodes a PNG in stages, so that each check runs before the dearer work behind it: header, size
 * limits, a trial inflation of the IDAT chunks that keeps no output, then the real decode to
 * RGBA8. libspng and the trial's zlib stream allocate through the metered functions, which report
 * to whatever meter tMeter points at on this thread. decodePng therefore sets the meter before it
 * creates the decoder, and the decoder is freed before the meter goes. A refusal at any stage
 * carries the peak measured so far.
 */
#include "platform/backend/http/png_decode.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// Ancillary chunks the decoder keeps (text, colour profiles), inflated ones
// included; a picture for a dialog needs none of them.
constexpr std::size_t kChunkCacheBytes = 1 << 20;

// What the decoder holds at once, for DecodedImage::peakWorkingBytes. Every
// allocation carries its size in front of it.
class MemoryMeter {
  public:
    void add(std::size_t n) {
        now_ += n;
        peak_ = std::max(peak_, now_);
    }
    // Clamped at zero, because a block allocated while no meter was set can be freed under one,
    // and the unsigned count would wrap.
    void remove(std::size_t n) { now_ -= std::min(n, now_); }
    std::size_t peak() const { return peak_; }

  private:
    std::size_t now_ = 0;
    std::size_t peak_ = 0;
};

thread_local MemoryMeter* tMeter = nullptr;
// One full alignment unit, so the pointer handed out stays as aligned as malloc's own; the size is
// stored at its start.
constexpr std::size_t kPrefix = alignof(std::max_align_t);

void* meteredMalloc(std::size_t n) {
    // Adding the prefix to a size near SIZE_MAX would wrap to a tiny allocation.
    if (n > SIZE_MAX - kPrefix) {
        return nullptr;
    }
    auto* base = static_cast<unsigned char*>(std::malloc(n + kPrefix));
    if (!base) {
        return nullptr;
    }
    std::memcpy(base, &n, sizeof n);
    if (tMeter) {
        tMeter->add(n);
    }
    return base + kPrefix;
}

void meteredFree(void* p) {
    if (!p) {
        return;
    }
    auto* base = static_cast<unsigned char*>(p) - kPrefix;
    std::size_t n = 0;
    std::memcpy(&n, base, sizeof n);
    if (tMeter) {
        tMeter->remove(n);
    }
    std::free(base);
}

void* meteredRealloc(void* p, std::size_t n) {
    if (!p) {
        return meteredMalloc(n);
    }
    if (n > SIZE_MAX - kPrefix) {
        return nullptr;
    }
    auto* base = static_cast<unsigned char*>(p) - kPrefix;
    std::size_t old = 0;
    std::memcpy(&old, base, sizeof old);
    // The size prefix moves along with the block. If this fails the old block stays valid and
    // counted, as realloc's callers expect.
    auto* moved = static_cast<unsigned char*>(std::realloc(base, n + kPrefix));
    if (!moved) {
        return nullptr;
    }
    std::memcpy(moved, &n, sizeof n);
    if (tMeter) {
        // Taking off the old size first counts only the growth: with 1000 bytes held in total, a
        // block grown from 100 to 300 gives 1200, though realloc may briefly hold both copies.
        tMeter->remove(old);
        tMeter->add(n);
    }
    return moved + kPrefix;
}

void* meteredCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    void* p = meteredMalloc(count * size);
    if (p) {
        std::memset(p, 0, count * size);
    }
    return p;
}

// Sets the meter for the thread while a decode runs (the allocator hooks of
// libspng and zlib carry no context of their own).
class MeterScope {
  public:
    // Remembers the meter that was set before, so scopes can nest and the thread is left as it was
    // found.
    explicit MeterScope(MemoryMeter* meter) : previous_(tMeter) { tMeter = meter; }
    ~MeterScope() { tMeter = previous_; }
    MeterScope(const MeterScope&) = delete;
    MeterScope& operator=(const MeterScope&) = delete;

  private:
    MemoryMeter* previous_;
};

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return v;
}

int channelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_GRAYSCALE:
        case SPNG_COLOR_TYPE_INDEXED:
            return 1;
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            return 2;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            return 3;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            return 4;
        default:
            return 0;
    }
}

// The bytes the compressed pixels must inflate to: every scanline of every
// interlace pass with its filter byte.
std::uint64_t inflatedSize(const spng_ihdr& ihdr) {
    // An indexed pixel counts as one channel, because the stream holds palette indices rather than
    // colours.
    const std::uint64_t bits = static_cast<std::uint64_t>(channelsOf(ihdr.color_type)) *
                               static_cast<std::uint64_t>(ihdr.bit_depth);
    const auto rowBytes = [bits](std::uint64_t width) {
        // Bits round up to whole bytes, plus the filter byte: 5 pixels of 1 bit take 1 + 1 = 2
        // bytes, 100 pixels of RGBA at 8 bits take 401.
        return width == 0 ? 0 : (width * bits + 7) / 8 + 1;
    };
    if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
        return ihdr.height * rowBytes(ihdr.width);
    }
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass& p : kAdam7) {
        // Columns of this pass, rounded up: width 5 gives the second pass (5 - 4 + 7) / 8 = 1
        // column, while width 4 gives none, and the test keeps the unsigned subtraction from
        // wrapping.
        const std::uint64_t w = ihdr.width > p.x0 ? (ihdr.width - p.x0 + p.dx - 1) / p.dx : 0;
        const std::uint64_t h = ihdr.height > p.y0 ? (ihdr.height - p.y0 + p.dy - 1) / p.dy : 0;
        if (w != 0 && h != 0) {
            total += h * rowBytes(w);
        }
    }
    return total;
}

void* zAlloc(void*, uInt items, uInt size) {
    return meteredCalloc(items, size);
}

void zFree(void*, void* p) {
    meteredFree(p);
}

// Inflates the IDAT chunks into a small scratch buffer, throwing the bytes
// away, and stops as soon as they pass what the header's size needs. Empty
// when they do not; a stream cut short or a damaged chunk is left to the
// decoder, which says so in its own words.
std::string inflationRefusal(std::string_view png, const spng_ihdr& ihdr) {
    const std::uint64_t expected = inflatedSize(ihdr);
    z_stream z{};
    z.zalloc = zAlloc;
    z.zfree = zFree;
    // Raw inflate past the two-byte zlib header: the decoder checks the
    // stream's checksum, so this pass need not compute it as well.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return "could not start inflating the picture";
    }
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    unsigned char scratch[16 * 1024];
    std::uint64_t produced = 0;
    // The zlib header may be split over chunks: a first IDAT of one byte uses up one of these, and
    // the next IDAT the other.
    std::size_t headerLeft = 2;
    // Each chunk takes 12 bytes besides its data: 4 of length, 4 of type and 4 of checksum.
    for (std::size_t at = kSignature.size(); at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian32(png, at);
        // The subtraction cannot wrap, since the loop condition leaves at least 12 bytes; a length
        // past the end of the data means the file was cut short.
        if (length > png.size() - at - 12) {
            return {};
        }
        const std::string_view type = png.substr(at + 4, 4);
        if (type == "IEND") {
            return {};
        }
        if (type == "IDAT") {
            const std::uint32_t skipped =
                static_cast<std::uint32_t>(std::min<std::size_t>(headerLeft, length));
            headerLeft -= skipped;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(png.data() + at + 8 + skipped));
            z.avail_in = length - skipped;
            while (z.avail_in > 0) {
                z.next_out = scratch;
                z.avail_out = sizeof scratch;
                const int rc = inflate(&z, Z_NO_FLUSH);
                produced += sizeof scratch - z.avail_out;
                // Checked after each scratch buffer, so the pass overshoots by at most 16 KiB: a
                // 16x16 RGBA picture of 8 bits needs 16 * 65 = 1040 bytes, and any byte more
                // refuses it.
                if (produced > expected) {
                    return "compressed pixels inflate beyond the " + std::to_string(ihdr.width) +
                           "x" + std::to_string(ihdr.height) + " the picture declares";
                }
                if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) {
                    return {};
                }
            }
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return {};
}

std::string pngReason(int rc) {
    return std::string("PNG: ") + spng_strerror(rc);
}

}  // namespace

bool looksLikePng(std::string_view bytes) {
    return bytes.starts_with(kSignature);
}

DecodedImage decodePng(std::string_view bytes, ImageLimits limits) {
    MemoryMeter meter;
    // Declared before ctx, so it is destroyed after it and the decoder's last frees still reach
    // this meter.
    MeterScope scope(&meter);
    const auto refuse = [&meter](std::string why) {
        DecodedImage image = refusedImage(std::move(why));
        image.peakWorkingBytes = meter.peak();
        return image;
    };
    spng_alloc alloc{meteredMalloc, meteredRealloc, meteredCalloc, meteredFree};
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new2(&alloc, 0), spng_ctx_free);
    if (!ctx) {
        return refuse("could not start the PNG decoder");
    }
    spng_set_chunk_limits(ctx.get(), bytes.size(), kChunkCacheBytes);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (const int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) {
        return refuse("not a readable image (" + pngReason(rc) + ")");
    }
    if (std::string why = sizeRefusal(ihdr.width, ihdr.height, limits); !why.empty()) {
        return refuse(std::move(why));
    }
    if (std::string why = inflationRefusal(bytes, ihdr); !why.empty()) {
        return refuse(std::move(why));
    }
    std::size_t size = 0;
    if (const int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); rc != 0) {
        return refuse("image could not be decoded (" + pngReason(rc) + ")");
    }
    DecodedImage image;
    // Allocated by the vector rather than the metered hooks, so the pixels stay out of
    // peakWorkingBytes.
    image.rgba.resize(size);
    // SPNG_DECODE_TRNS carries the transparency of a tRNS chunk into the alpha channel.
    const int rc =
        spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) {
        return refuse("image could not be decoded (" + pngReason(rc) + ")");
    }
    image.ok = true;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.peakWorkingBytes = meter.peak();
    return image;
}

}  // namespace engine
