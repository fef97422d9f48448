#include "platform/backend/http/jpeg_decode.h"

// libjpeg's headers need the standard C types declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>

namespace engine {
namespace {

// A baseline picture of 2048 x 2048 needs a few MiB; a progressive one keeps
// every coefficient (about 24 MiB). Past this the decoder gives up.
constexpr long kWorkingMemoryBytes = 64L * 1024 * 1024;
// Real progressive pictures have about ten scans; each scan costs a pass
// over the whole picture, so a tiny file of endless scans could cost seconds.
constexpr int kMostScans = 100;

// libjpeg reports errors by calling error_exit, which must not return; it
// jumps back to the setjmp of the step that called into the library. Only
// plain data lives in the frames it jumps over.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto* failure = reinterpret_cast<Failure*>(info->err);
    std::longjmp(failure->jump, 1);
}

void onError(j_common_ptr info) {
    auto* failure = reinterpret_cast<Failure*>(info->err);
    info->err->format_message(info, failure->message);
    jumpBack(info);
}

// Warnings (level -1) mean damaged data the library would paper over with
// grey; traces (level >= 0) are chatter.
void onMessage(j_common_ptr info, int level) {
    if (level < 0) {
        onError(info);
    }
}

struct Progress {
    jpeg_progress_mgr manager;
};

void onProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && d->input_scan_number > kMostScans) {
        auto* failure = reinterpret_cast<Failure*>(info->err);
        std::snprintf(failure->message, sizeof failure->message, "more than %d scans", kMostScans);
        jumpBack(info);
    }
}

// The decompressor and what it reports into, owned outside the functions
// that set a jump point.
struct Decoder {
    jpeg_decompress_struct info{};
    Failure failure{};
    Progress progress{};
    bool created = false;

    Decoder() {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = onError;
        failure.manager.emit_message = onMessage;
        progress.manager.progress_monitor = onProgress;
    }
    ~Decoder() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

bool readHeader(Decoder& d, const unsigned char* data, unsigned long size) {
    if (setjmp(d.failure.jump)) {
        return false;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.mem->max_memory_to_use = kWorkingMemoryBytes;
    d.info.progress = &d.progress.manager;
    jpeg_mem_src(&d.info, data, size);
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool readPixels(Decoder& d, unsigned char* out) {
    if (setjmp(d.failure.jump)) {
        return false;
    }
    d.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d.info);
    const JDIMENSION stride = d.info.output_width * 4;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out + static_cast<std::size_t>(d.info.output_scanline) * stride;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

std::string reason(const Decoder& d) {
    return std::string("JPEG: ") + d.failure.message;
}

}  // namespace

bool looksLikeJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
           static_cast<unsigned char>(bytes[1]) == 0xd8 &&
           static_cast<unsigned char>(bytes[2]) == 0xff;
}

DecodedImage decodeJpeg(std::string_view bytes, ImageLimits limits) {
    Decoder d;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!readHeader(d, data, static_cast<unsigned long>(bytes.size()))) {
        return refusedImage("not a readable image (" + reason(d) + ")");
    }
    if (std::string why = sizeRefusal(d.info.image_width, d.info.image_height, limits);
        !why.empty()) {
        return refusedImage(std::move(why));
    }
    switch (d.info.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            break;
        default:
            return refusedImage("JPEG colour model not supported (only grey and colour)");
    }
    DecodedImage image;
    image.width = static_cast<int>(d.info.image_width);
    image.height = static_cast<int>(d.info.image_height);
    image.rgba.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height) * 4);
    if (!readPixels(d, image.rgba.data())) {
        return refusedImage("image could not be decoded (" + reason(d) + ")");
    }
    image.ok = true;
    return image;
}

}  // namespace engine
