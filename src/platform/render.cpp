#include "platform/render.h"

namespace engine {}  // namespace engine
