// Forward declarations of configured values (json/), for headers that only name them.
#pragma once

namespace engine {

class FieldValue;
class FieldOut;
struct FieldJson;

}  // namespace engine
