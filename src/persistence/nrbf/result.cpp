/*
 * Formats a decode error as one line, byte offset first.
 */
#include "persistence/nrbf/result.h"

namespace lantern::save {

std::string DecodeError::describe() const {
    return "at byte " + std::to_string(offset) + ": " + message;
}

}  // namespace lantern::save
