#include "desktop_services.h"

#include <memory>

#include "platform/app/app_services.h"
#include "platform/backend/http/http_web_client.h"
#include "platform/backend/http/system_url_opener.h"
#include "platform/scene/world.h"
#include "services/ad_services.h"

void useDesktopServices(engine::World& world) {
    world.app().setWebClient(std::make_unique<engine::HttpWebClient>());
    world.app().setUrlOpener(std::make_unique<engine::SystemUrlOpener>());
    // The desktop has no reachability probe; requests fail on their own
    // deadlines when the network is not there.
    world.app().setInternetReachable(true);
    lantern::AdServices::useLocalProviders(true);
}
