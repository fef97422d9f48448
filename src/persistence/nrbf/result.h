// Outcome of reading untrusted bytes: a value, or what was wrong and where.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace lantern::save {

struct DecodeError {
    std::string message;     // what was wrong, e.g. "duplicate object id 7"
    std::size_t offset = 0;  // byte offset in the input where the problem was found

    // "at byte 123: duplicate object id 7"
    std::string describe() const;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(DecodeError error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const DecodeError& error() const { return std::get<DecodeError>(state_); }

  private:
    std::variant<T, DecodeError> state_;
};

}  // namespace lantern::save
