// Bounds-checked reading of untrusted bytes. Every read says what it was reading, so a
// short or malformed input comes back as one clear error with its byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "persistence/nrbf/result.h"

namespace lantern::save {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    std::size_t offset() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ == data_.size(); }
    std::span<const uint8_t> data() const { return data_; }

    // Each returns false and records the first error when the input runs short.
    bool u8(uint8_t& v, std::string_view what) {
        if (!need(1, what))
            return false;
        v = data_[pos_++];
        return true;
    }
    bool i32(int32_t& v, std::string_view what) {
        if (!need(4, what))
            return false;
        const uint8_t* p = data_.data() + pos_;
        v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                 static_cast<uint32_t>(p[2]) << 16 |
                                 static_cast<uint32_t>(p[3]) << 24);
        pos_ += 4;
        return true;
    }
    bool skip(std::size_t count, std::string_view what) {
        if (!need(count, what))
            return false;
        pos_ += count;
        return true;
    }
    // Length-prefixed UTF-8 string, at most maxBytes long; the view points into the input.
    bool string(std::string_view& v, std::size_t maxBytes, std::string_view what);

    // Records an error at the given offset unless one is already recorded.
    bool fail(std::string message, std::size_t at);
    bool fail(std::string message) { return fail(std::move(message), pos_); }
    const std::optional<DecodeError>& error() const { return error_; }

  private:
    bool need(std::size_t count, std::string_view what) {
        return remaining() >= count || shortInput(count, what);
    }
    bool shortInput(std::size_t count, std::string_view what);

    std::span<const uint8_t> data_;
    std::size_t pos_ = 0;
    std::optional<DecodeError> error_;
};

}  // namespace lantern::save
