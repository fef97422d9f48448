// The views configured fields read from and write to (field_value.h), made
// over the parser's values where files are read and written.
#pragma once

#include "platform/json/field_value.h"
#include "platform/json/internal/json_text.h"

namespace engine {

struct FieldJson {
    static FieldValue view(const Json& value) { return FieldValue(&value); }
    static FieldOut out(Json& value) { return FieldOut(&value); }
};

}  // namespace engine
