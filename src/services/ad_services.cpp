#include "services/ad_services.h"

#include "services/local_ad_networks.h"

namespace lantern {

struct AdServices::Slots {
    std::unique_ptr<EngineAdNetwork> engine = std::make_unique<LocalEngineAdNetwork>();
    std::unique_ptr<VideoAdNetwork> video = std::make_unique<LocalVideoAdNetwork>();
    std::unique_ptr<AdMediation> mediation = std::make_unique<LocalAdMediation>();
};

// Constructed on the first call, so it does not depend on the order in which files initialise
// their statics.
AdServices::Slots& AdServices::slots() {
    static Slots s;
    return s;
}

EngineAdNetwork& AdServices::engineNetwork() {
    return *slots().engine;
}

VideoAdNetwork& AdServices::videoNetwork() {
    return *slots().video;
}

AdMediation& AdServices::mediation() {
    return *slots().mediation;
}

void AdServices::setEngineNetwork(std::unique_ptr<EngineAdNetwork> network) {
    slots().engine = network ? std::move(network) : std::make_unique<LocalEngineAdNetwork>();
}

void AdServices::setVideoNetwork(std::unique_ptr<VideoAdNetwork> network) {
    slots().video = network ? std::move(network) : std::make_unique<LocalVideoAdNetwork>();
}

void AdServices::setMediation(std::unique_ptr<AdMediation> mediation) {
    slots().mediation = mediation ? std::move(mediation) : std::make_unique<LocalAdMediation>();
}

void AdServices::useLocalProviders(bool placeholders) {
    // The flag is set through the concrete types, before the pointers move into slots typed as the
    // interfaces.
    auto engine = std::make_unique<LocalEngineAdNetwork>();
    engine->placeholders = placeholders;
    auto video = std::make_unique<LocalVideoAdNetwork>();
    video->placeholders = placeholders;
    auto mediation = std::make_unique<LocalAdMediation>();
    mediation->placeholders = placeholders;
    slots().engine = std::move(engine);
    slots().video = std::move(video);
    slots().mediation = std::move(mediation);
}

void AdServices::resetClassWideState() {
    useLocalProviders(false);
}

}  // namespace lantern
