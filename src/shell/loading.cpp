/*
 * Waits for the splash animation's event, then asks for an interstitial and loads the map by its
 * build number.
 */
#include "shell/loading.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/io/scene_manager.h"
#include "platform/scene/world.h"
#include "services/kavo_ads_manager.h"
#include "shell/scene_checks.h"
#include "shell/scene_table.h"

namespace lantern {

namespace {

// The match is on the event's function string, which must equal the name the method is registered
// under in registerShellTypes.
bool callsLoadingEnd(const engine::AnimationClip& clip) {
    return std::any_of(clip.events.begin(), clip.events.end(),
                       [](const engine::AnimationEvent& e) { return e.function == "loadingEnd"; });
}

}  // namespace

void Loading::checkSetup(engine::SetupCheck& check) const {
    // A missing Animator is reported without touching its clips. An empty clip list is reported
    // too, and null clips are passed over.
    const engine::Animator* animator = getComponent<engine::Animator>();
    if (!animator || std::none_of(animator->clips.begin(), animator->clips.end(),
                                  [](const auto& clip) { return clip && callsLoadingEnd(*clip); }))
        check.problem("needs an Animator on its object with a clip whose event calls loadingEnd");
}

void Loading::start() {
    useGameAspect(world());
}

void Loading::loadingEnd() {
    KavoAdsManager::showMediatedInterstitial(world());
    world().scenes().loadScene(scene::kLevelSelection);
}

}  // namespace lantern
