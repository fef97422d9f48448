#include "platform/app_services.h"

namespace engine {

void AppServices::pollWeb() {}

}  // namespace engine
