// Success, or a one-line reason for a failed file operation.
#pragma once

#include <string>
#include <utility>

namespace lantern::save {

class [[nodiscard]] Status {
  public:
    static Status success() { return Status(); }
    static Status failure(std::string message) { return Status(std::move(message)); }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    Status() = default;
    explicit Status(std::string message)
        : error_(message.empty() ? "unknown error" : std::move(message)) {}

    std::string error_;
};

}  // namespace lantern::save
