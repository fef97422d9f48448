/*
 * Ties the game to its device-side services, which share one data directory, settings store, web
 * queue and link opener. The store is built on first request from the directory then set, and
 * changing the directory drops it so that the next request builds another. Links are checked
 * before they reach the opener, and accepted and refused ones alike are recorded as world events.
 */
#include "platform/app/app_services.h"

#include <cstdlib>

#include "platform/scene/world.h"

namespace engine {

// The limit counts output characters and is tested before each byte, so the result can overshoot:
// at limit 200 with 199 written, an escape makes 203 and the dots 206. Text that fits exactly gets
// no dots.
std::string printable(std::string_view text, std::size_t limit) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

AppServices::AppServices(World& world)
    : world_(world), dataDir_(defaultDataDirectory()), opener_(std::make_unique<NoUrlOpener>()) {}

AppServices::~AppServices() = default;

void AppServices::log(std::string line) {
    world_.log(std::move(line));
}

void AppServices::pollWeb() {
    web_.poll();
}

std::filesystem::path AppServices::defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "lantern-lane";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lantern-lane";
    // No home at all (a bare service account): next to where we run.
    return std::filesystem::path("lantern-lane-data");
}

void AppServices::setDataDirectory(std::filesystem::path dir) {
    dataDir_ = std::move(dir);
    dataDirReady_ = false;
    // Makes settings() reopen from the new directory; references it returned earlier end here.
    settings_.reset();
}

const std::filesystem::path& AppServices::dataDirectory() {
    if (!dataDirReady_) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
        // Only success sets the flag, so a failed creation is tried and logged again on the next
        // call.
        if (ec)
            log("app: cannot create the data directory " + dataDir_.string() + ": " + ec.message());
        else
            dataDirReady_ = true;
    }
    return dataDir_;
}

std::filesystem::path AppServices::dataPath(const std::string& fileName) {
    return dataDirectory() / fileName;
}

Settings& AppServices::settings() {
    // Uses dataDir_ directly, so asking for the store does not create the directory; writing the
    // file does.
    if (!settings_)
        settings_ = std::make_unique<Settings>(dataDir_ / "settings.json",
                                               [this](std::string line) { log(std::move(line)); });
    return *settings_;
}

bool AppServices::openUrl(const std::string& url) {
    std::string why;
    const std::string shown = printable(url);
    if (!isOpenableUrl(url, &why)) {
        world_.events().add(world_.time().unscaledTime(), "url.refused", shown);
        log("app: refused to open \"" + shown + "\": " + why);
        return false;
    }
    // Recorded before the attempt, so the event is there even when the opener then fails.
    world_.events().add(world_.time().unscaledTime(), "url.open", shown);
    if (!opener_->open(url, &why)) {
        log("app: could not open \"" + shown + "\": " + why);
        return false;
    }
    return true;
}

void AppServices::setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    opener_ = opener ? std::move(opener) : std::make_unique<NoUrlOpener>();
}

void AppServices::requestQuit() {
    // Repeated requests add only one event.
    if (!quit_)
        world_.events().add(world_.time().unscaledTime(), "app.quit", "");
    quit_ = true;
}

}  // namespace engine
