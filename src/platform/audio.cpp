#include "platform/audio.h"

namespace engine {}  // namespace engine
