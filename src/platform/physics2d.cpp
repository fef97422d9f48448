#include "platform/physics2d.h"

namespace engine {

void Physics2D::dispatchPointer() {}

}  // namespace engine
