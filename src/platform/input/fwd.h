// Forward declarations of input (input/), for headers that only name them.
#pragma once

namespace engine {

struct Touch;
struct FrameInput;
class Input;
class PointerUiQueries;

}  // namespace engine
