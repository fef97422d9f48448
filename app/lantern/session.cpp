#include "session.h"

#include <algorithm>
#include <cctype>

#include "game_types.h"
#include "platform/app/app_services.h"
#include "platform/io/dump.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"

namespace {

std::string oneLine(const engine::LoadErrors& errors) {
    std::string line = errors.front();
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (errors.size() > 1)
        line += " (and " + std::to_string(errors.size() - 1) + " more)";
    return line;
}

bool isNumber(const std::string& s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

Session::Session() {
    engine::registerEngineTypes(types_);
    registerGameTypes(types_);
    world_ = std::make_unique<engine::World>();
    world_->setTypeRegistry(&types_);
}

Session::~Session() = default;

std::string Session::open(const SessionSetup& setup, std::vector<std::string>& warnings) {
    world_->events().echo = setup.echoLog;
    std::error_code ec;
    if (!std::filesystem::is_directory(setup.content, ec))
        return "content folder " + setup.content.string() + " not found (see --content)";
    if (setup.dataDirectory)
        world_->app().setDataDirectory(*setup.dataDirectory);

    engine::SceneManager& scenes = world_->scenes();
    for (auto& e : scenes.setContentDirectory(setup.content))
        warnings.push_back(e);

    std::string name = setup.scene;
    if (name.empty() || isNumber(name)) {
        const int number = name.empty() ? 0 : std::stoi(name);
        if (scenes.sceneCount() == 0)
            return "build.json lists no scenes; name one with --scene";
        if (number >= scenes.sceneCount())
            return "no scene number " + name + " (build.json lists " +
                   std::to_string(scenes.sceneCount()) + ", numbered from 0)";
        name = scenes.buildList()[static_cast<std::size_t>(number)];
    }
    engine::LoadErrors errors = scenes.loadNow(name);
    if (!errors.empty())
        return oneLine(errors);
    return {};
}

std::string Session::sceneName() const {
    return world_->scenes().activeSceneName();
}

std::string Session::dump() {
    return engine::dumpWorld(*world_, sceneName());
}
