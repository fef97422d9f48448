// A configured field read from, or written as, a JSON value: what scene
// files and dumps do for every field, for tests and tools that do it for one.
#pragma once

#include <string>

#include "platform/json/internal/field_json.h"
#include "platform/scene/type_registry.h"

namespace engine {

// An empty string on success, else what was wrong with the value.
inline std::string readField(const FieldInfo& field, Component& c, const Json& value,
                             const FieldContext& ctx) {
    return field.read(c, FieldJson::view(value), ctx);
}

inline Json writeField(const FieldInfo& field, const Component& c) {
    Json out;
    field.write(c, FieldJson::out(out));
    return out;
}

}  // namespace engine
