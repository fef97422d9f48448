// What the game asks of the device: the settings store, the persistent data
// directory, web requests, opening a link, the app's package identifier,
// network reachability and quitting. Reached through `world.app()`.
//
// Headless defaults: a fake network that answers nothing, reachability off,
// and a link opener that only records. Nothing touches the disk until a
// setting or the data directory is used.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/settings.h"
#include "platform/app/url_opener.h"
#include "platform/app/web.h"
#include "platform/scene/fwd.h"

namespace engine {

class AppServices {
  public:
    static constexpr const char* kDefaultPackage = "com.lanternlane.pretendplay";

    explicit AppServices(World& world);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Frame step 10: web completions run here.
    void pollWeb();

    // --- persistent data ---------------------------------------------------
    // $XDG_DATA_HOME/lantern-lane, else ~/.local/share/lantern-lane, unless set.
    static std::filesystem::path defaultDataDirectory();
    // Switches the data directory (--data-dir); settings are read from the new one.
    void setDataDirectory(std::filesystem::path dir);
    // The directory, created if missing (a log line when that fails).
    const std::filesystem::path& dataDirectory();
    // `fileName` inside the data directory.
    std::filesystem::path dataPath(const std::string& fileName);
    Settings& settings();

    // --- web -----------------------------------------------------------------
    Web& web() { return web_; }
    void setWebClient(std::unique_ptr<WebClient> client) { web_.setClient(std::move(client)); }
    bool internetReachable() const { return reachable_; }
    void setInternetReachable(bool reachable) { reachable_ = reachable; }

    // --- links ---------------------------------------------------------------
    // Refuses anything isOpenableUrl refuses ("url.refused" event and a log
    // line), else records "url.open" and hands the link to the opener.
    bool openUrl(const std::string& url);
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);
    UrlOpener& urlOpener() { return *opener_; }

    // --- app -----------------------------------------------------------------
    const std::string& packageIdentifier() const { return package_; }
    void setPackageIdentifier(std::string id) { package_ = std::move(id); }
    void requestQuit();
    bool quitRequested() const { return quit_; }

  private:
    void log(std::string line);

    World& world_;
    std::filesystem::path dataDir_;
    bool dataDirReady_ = false;
    std::unique_ptr<Settings> settings_;
    Web web_;
    std::unique_ptr<UrlOpener> opener_;
    std::string package_ = kDefaultPackage;
    bool reachable_ = false;
    bool quit_ = false;
};

// `text` with control and non-ASCII bytes shown as \xNN and cut to `limit`,
// safe to put in a log line whatever a server sent.
std::string printable(std::string_view text, std::size_t limit = 200);

}  // namespace engine
