/*
 * Registers the component types, builds a world on them and turns a setup into a loaded first
 * scene. Opening goes in stages: the folders are set, the scene is resolved from a number or a
 * name, then it is loaded. The first stage that fails returns its message and skips the rest, so a
 * failed open can leave the world partly set up.
 */
#include "session.h"

#include <algorithm>
#include <cctype>

#include "game_types.h"
#include "platform/app/app_services.h"
#include "platform/base/quoting.h"
#include "platform/io/dump.h"
#include "platform/io/engine_types.h"
#include "platform/io/scene_manager.h"

namespace {

// Needs at least one error, since it reads the front unchecked. Three errors give the first one's
// text followed by "(and 2 more)".
std::string oneLine(const engine::LoadErrors& errors) {
    std::string line = errors.front();
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (errors.size() > 1)
        line += " (and " + std::to_string(errors.size() - 1) + " more)";
    return line;
}

bool isNumber(const std::string& s) {
    // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while a ten-digit
    // string is taken as a scene name.
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "no scene "kitchen" (did you mean "Kitchen"?); scenes: ...": what a
// mistyped --scene needs to be put right, on one line.
std::string unknownScene(const std::string& name, const std::vector<std::string>& scenes) {
    std::string line = "no scene " + engine::inQuotes(name);
    for (const auto& s : scenes)
        if (lower(s) == lower(name)) {
            line += " (did you mean " + engine::inQuotes(s) + "?)";
            break;
        }
    line += "; scenes:";
    for (std::size_t i = 0; i < scenes.size(); ++i)
        line += (i ? ", " : " ") + engine::inQuotes(scenes[i]);
    return line;
}

}  // namespace

Session::Session() {
    engine::registerEngineTypes(types_);
    registerGameTypes(types_);
    world_ = std::make_unique<engine::World>();
    // The world keeps a pointer to the registry, so the session must own both.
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
        // With three scenes "2" opens the last and "3" is refused; isNumber lets no minus sign
        // through, so the index cannot be negative.
        if (number >= scenes.sceneCount())
            return "no scene number " + name + " (build.json lists " +
                   std::to_string(scenes.sceneCount()) + ", numbered from 0)";
        name = scenes.buildList()[static_cast<std::size_t>(number)];
    }
    const std::vector<std::string> known = scenes.sceneNames();
    std::error_code missing;
    // A scene absent from the known names still opens if its file exists.
    if (std::find(known.begin(), known.end(), name) == known.end() &&
        !std::filesystem::is_regular_file(scenes.scenePath(name), missing))
        return unknownScene(name, known);
    engine::LoadErrors errors = scenes.loadNow(name);
    if (!errors.empty())
        return oneLine(errors);
    return {};
}

std::vector<std::string> Session::sceneNames(const std::filesystem::path& content) {
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec))
        return {};
    // This repoints the session's own world at the folder and drops whatever problems that
    // reports.
    world_->scenes().setContentDirectory(content);
    return world_->scenes().sceneNames();
}

std::string Session::sceneName() const {
    return world_->scenes().activeSceneName();
}

std::string Session::dump() {
    return engine::dumpWorld(*world_, sceneName());
}
